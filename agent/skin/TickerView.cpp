#include "agent/skin/TickerView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "agent/core/updates/TickerTexts.h"
#include "agent/skin/AppIcon.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

TickerView::TickerView(ITickerEvents& events) : m_about(new QLabel(this)), m_support(new QLabel(this)) {
    setObjectName(QString::number(IDD_TICKER));
    setWindowIcon(appIcon());
    auto* image = new QLabel(this);
    image->setObjectName(QString::number(IDB_TICKER_IMAGE));
    image->setPixmap(appIcon().pixmap(64, 64));
    m_about->setObjectName("tickerAbout");
    m_about->setWordWrap(true);
    m_support->setObjectName("tickerSupport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(m_about);
    layout->addWidget(m_support);
    for (int i = 0; i < tw::update::kTickerLinkCount; ++i) {
        auto* link = new QLabel(this);
        link->setObjectName(QString::number(IDC_TICKER_FIRST_LINK + i));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, [&events, i] { events.OnLink(i); });
        layout->addWidget(link);
        m_links.push_back(link);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void TickerView::setTexts(const TickerWindowTexts& texts) {
    setWindowTitle(qt(texts.title));
    m_about->setText(qt(texts.about));
    m_support->setText(qt(texts.support));
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const QString text = i < texts.links.size() ? qt(texts.links[i]) : QString();
        // The address stays with the core; the link only says which one was clicked.
        m_links[i]->setText(text.isEmpty() ? QString() : "<a href=\"#\">" + text.toHtmlEscaped() + "</a>");
    }
}

void TickerView::runModal() {
    exec();
}
