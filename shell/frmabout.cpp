/*
 * Builds a small fixed-size window of labels, a rule and one button, then recolours it from the
 * host. The constructor lays out the controls with colours of its own, and Form_Load, which the
 * constructor does not call, replaces some of them with the host's. The button and the keys both
 * end in close(), whose event tells the host that the window has gone.
 */
#include "frmabout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "builtin.h"
#include "game_host.h"
#include "twips.h"
#include "views.h"

frmAbout::frmAbout(GameHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), host_(host) {
    setObjectName("frmAbout");
    setAttribute(Qt::WA_KeyboardFocusChange);  // the focus always shows, not only after a Tab
    setWindowTitle(QStringLiteral("O hře Vavedodov"));
    // Closing deletes the object, so it must be created with new, and pointers to it go stale
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ui::px(2700), ui::px(3630));
    ui::set_background(this, ui::colour(0x00C0C0C0));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(QPixmap::fromImage(builtin::pictures().icon));
    ui::place(picIcon, 120, 120, 540, 540);

    auto* lblTitle = ui::text_label(this, "lblTitle", QStringLiteral("Vavedodov"), ui::rect(840, 120, 3045, 240));
    ui::set_text_colour(lblTitle, ui::colour(0x00000000));
    auto* lblVersion =
        ui::text_label(this, "lblVersion", QStringLiteral("Verze " VAVEDODOV_VERSION), ui::rect(840, 360, 2565, 225));
    ui::set_text_colour(lblVersion, ui::colour(0x00404040));
    // Label1 to Label4 are kept as members because Form_Load recolours them; the title, version
    // and Label5 keep the colours set here.
    Label1 = ui::text_label(this, "Label1", QStringLiteral("tým Vavedodov"), ui::rect(120, 840, 2535, 255), true);
    auto* Label5 = ui::text_label(this, "Label5", QStringLiteral("vavedodov.example"), ui::rect(480, 1080, 1935, 255));
    ui::set_text_colour(Label5, ui::colour(0x00000000));
    ui::text_label(this, "Label6", QStringLiteral("Foto použito se svolením kapely."),
                   ui::rect(120, 1560, 2535, 375));
    Label2 = ui::text_label(this, "Label2", QStringLiteral("Tato verze byla dokončena v prosinci 2026."),
                            ui::rect(120, 1920, 2535, 495));
    Label3 = ui::text_label(this, "Label3", QStringLiteral("DIRIRUR 2007"), ui::rect(120, 2400, 2055, 375), true);
    Label4 = ui::text_label(this, "Label4", QStringLiteral("E-mail: hra@vavedodov.example"),
                            ui::rect(120, 2760, 2535, 255));
    // The end at 5564 lies beyond the form's width of 2700, so the rule reaches the right edge.
    Line1 = new ui::Line(this, 0, 3120, 5564, 3120, ui::colour(0x00808080));
    Line1->setObjectName("Line1");

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName("cmdOK");
    ui::place(cmdOK, 1440, 3240, 1140, 345);
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load() {
    const QColor background = host_.background_colour();
    ui::set_background(this, background);
    Line1->setColour(host_.line1_colour());
    ui::set_button_colour(cmdOK, background);
    for (QLabel* l : {Label1, Label2, Label3, Label4}) ui::set_text_colour(l, host_.label6_colour());
}

// Deletion on close is deferred to the event loop, so the button outlives its own clicked signal.
void frmAbout::cmdOK_Click() { close(); }

void frmAbout::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    host_.window_closed();
}

// OK is both the default and the cancel button.
void frmAbout::keyPressEvent(QKeyEvent* e) {
    // A plain QWidget, unlike a QDialog, does not pass Enter to its default button or close on
    // Esc, so both are handled here.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}
