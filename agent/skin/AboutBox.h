#pragma once

#include <QDialog>

// The About box: the program's name and version.
class AboutBox final : public QDialog {
  public:
    AboutBox(const QString& title, const QString& text);
};
