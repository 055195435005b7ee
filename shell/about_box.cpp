#include "shell/about_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/game_host.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace shell {

AboutBox::AboutBox(QWidget* main, const GameHost& host)
    : ui::ToolWindow(main, "aboutBox", QStringLiteral("O hře Vavedodov"), 2700, 3630) {
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap::fromImage(host.icon()));
    ui::place(icon, 120, 120, 540, 540);

    auto* title = ui::text_label(this, "title", QStringLiteral("Vavedodov"), ui::rect(840, 120, 3045, 240));
    ui::set_text_colour(title, ui::colour(0x00000000));
    auto* version =
        ui::text_label(this, "version", QStringLiteral("Verze " VAVEDODOV_VERSION), ui::rect(840, 360, 2565, 225));
    ui::set_text_colour(version, ui::colour(0x00404040));
    makers_ = ui::text_label(this, "makers", QStringLiteral("tým Vavedodov"), ui::rect(120, 840, 2535, 255), true);
    auto* web_address = ui::text_label(this, "webAddress", QStringLiteral("vavedodov.example"), ui::rect(480, 1080, 1935, 255));
    ui::set_text_colour(web_address, ui::colour(0x00000000));
    ui::text_label(this, "photoCredit", QStringLiteral("Foto použito se svolením kapely."),
                   ui::rect(120, 1560, 2535, 375));
    release_note_ = ui::text_label(this, "releaseNote", QStringLiteral("Tato verze byla dokončena v prosinci 2026."),
                            ui::rect(120, 1920, 2535, 495));
    copyright_ = ui::text_label(this, "copyright", QStringLiteral("DIRIRUR 2007"), ui::rect(120, 2400, 2055, 375), true);
    email_ = ui::text_label(this, "email", QStringLiteral("E-mail: hra@vavedodov.example"),
                            ui::rect(120, 2760, 2535, 255));
    separator_ = new ui::Line(this, 0, 3120, 5564, 3120, ui::colour(0x00808080));
    separator_->setObjectName("separator");

    ok_button_ = new QPushButton(QStringLiteral("OK"), this);
    ok_button_->setObjectName("okButton");
    ui::place(ok_button_, 1440, 3240, 1140, 345);
    ok_button_->setDefault(true);
    ok_button_->setFocus();
    connect(ok_button_, &QPushButton::clicked, this, &AboutBox::ok_clicked);

    // The main window's colours.
    const QColor background = host.background_colour();
    ui::set_background(this, background);
    separator_->set_colour(host.separator_colour());
    ui::set_button_colour(ok_button_, background);
    for (QLabel* l : {makers_, release_note_, copyright_, email_}) ui::set_text_colour(l, host.caption_colour());
    tell_texts();
}

// A screen reader reads a dialog's loose texts of three words and more
// instead of its description, which would leave out the name, the version and
// the address: each text is tied to the box as one of its labels, so that the
// description is read.
void AboutBox::tell_texts() {
    QStringList sentences;
    for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (l->text().isEmpty()) continue;
        l->setBuddy(this);
        const QString text = l->text().simplified();
        sentences << (text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.'));
    }
    setAccessibleDescription(sentences.join(QLatin1Char(' ')));
}

void AboutBox::ok_clicked() { close(); }

// OK is both the default and the cancel button.
void AboutBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        ok_button_->click();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

}  // namespace shell
