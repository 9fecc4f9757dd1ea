#pragma once
#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>

// The podcast list's row painter: the kind's picture, the name in bold and
// the detail line, each on one line ended by an ellipsis where it is cut; a
// line too long for the row starts at its scroll position. The selected row
// is a rounded rectangle (orange to red with a yellow border while the list
// has the focus, red without it) with white text; under each row a maroon
// grid line. Main thread only.
class TCustomViewReportItem : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TCustomViewReportItem(QObject* parent = nullptr);

  // IconesPng: 0 news, 1 interview, 2 live (32 x 32).
  void DefinirIcones(const std::array<QPixmap, 3>& icones) { icones_ = icones; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::array<QPixmap, 3> icones_;
};
