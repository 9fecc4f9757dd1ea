#pragma once
#include <QListWidget>

// The podcast list of the first panel page: a single column of 40-pixel rows
// on an orange background, without scroll bars of its own (the custom scroll
// bar at its right stands in for them). Rows and their painting come with the
// list's behaviour.
class TListePodcasts : public QListWidget {
  Q_OBJECT
 public:
  explicit TListePodcasts(QWidget* owner = nullptr);

  static constexpr int HauteurLigne = 40;
};
