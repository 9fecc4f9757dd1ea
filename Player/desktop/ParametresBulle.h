#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The parameter text of a balloon (TALHintBalloon::Params): elements of the
// form name=value, each enclosed in single quotes (a quote inside doubled),
// separated by ";". For example 'Title=Information';'Text=L''option'.
// Pure text handling.

// Quotes every element and joins them.
QString JoindreParams(const QStringList& elements);

// Splits a parameter text back into its elements. An element without quotes
// runs to the next ";"; a quote left open runs to the end of the text.
QStringList SeparerParams(const QString& params);

// The value of the first element of that name (names compared without
// regard to case); empty when there is none.
QString ValeurParam(const QStringList& elements, const QString& nom);

// The value as a decimal integer; nothing when the element is missing or is
// not an integer that fits in an int.
std::optional<int> EntierParam(const QStringList& elements, const QString& nom);

// Raised by a balloon's builder when a value it needs is missing or is not
// a number.
class ExceptionParamsBulle : public std::invalid_argument {
 public:
  explicit ExceptionParamsBulle(const QString& nom);
};
