#include "mac/skin/WarningWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

WarningWindow::WarningWindow(std::string_view title, std::string_view line1, std::string_view line2,
                             std::string_view line3, std::string_view button) {
    setObjectName("warningWindow");
    setWindowTitle(qt(title));
    auto* layout = new QVBoxLayout(this);
    const char* names[] = {"warningText1", "warningText2", "warningText3"};
    const std::string_view lines[] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(qt(lines[i]), this);
        label->setObjectName(names[i]);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* ok = new QPushButton(qt(button), this);
    ok->setObjectName("warningButton");
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
    // Closing the window ends the application as its button does.
    QObject::connect(this, &QDialog::rejected, [] { QCoreApplication::exit(0); });
}
