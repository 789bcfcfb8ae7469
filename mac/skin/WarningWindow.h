#pragma once

#include <QDialog>
#include <string_view>

// The window shown instead of the main window when forwarding cannot run on this desktop: three texts
// and a button that ends the application.
class WarningWindow final : public QDialog {
  public:
    WarningWindow(std::string_view title, std::string_view line1, std::string_view line2,
                  std::string_view line3, std::string_view button);
};
