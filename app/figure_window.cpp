/*
 * Shows a PNG of the figure that is already drawn, and draws the figure again from the kept values
 * for each save. Open draws first and builds the window only from a PNG that loads. The
 * constructor and each resize go through ShowScaled, which fits the kept pixmap to the label. The
 * save buttons share Save, which hands SaveOutput a callback that draws in the format asked for
 * and throws when that fails.
 */
#include "app/figure_window.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <utility>

#include "app/output_save.hpp"

namespace lumova {
namespace {

// The entry fills `drawn` in place; callers must look at ok() before they use the bytes.
FigureBytes Draw(DegreeFigureEntry draw, const DegreeFigureData& data, FigureFormat format) {
    FigureBytes drawn;
    draw(data, format, drawn);
    return drawn;
}

OutputKind FigureOutputKind(FigureFormat format) {
    switch (format) {
        case FigureFormat::kSvg:
            return {QStringLiteral("Save figure as SVG"), QStringLiteral("SVG files (*.svg)"),
                    QStringLiteral("svg")};
        case FigureFormat::kPdf:
            return {QStringLiteral("Save figure as PDF"), QStringLiteral("PDF files (*.pdf)"),
                    QStringLiteral("pdf")};
        case FigureFormat::kPng:
            // PNG leaves the switch for the return below it, so a value outside the enum still
            // gets a kind.
            break;
    }
    return {QStringLiteral("Save figure as PNG"), QStringLiteral("PNG files (*.png)"),
            QStringLiteral("png")};
}

}  // namespace

FigureWindow::FigureWindow(QWidget* parent, DegreeFigureData data, DegreeFigureEntry draw,
                           const QPixmap& png)
    : QWidget(parent, Qt::Window), data_(std::move(data)), draw_(draw), png_(png) {
    setObjectName(QStringLiteral("FigureWindow"));
    setWindowTitle(QStringLiteral("Lumova - degree distribution"));
    // Closing deletes the window, so a pointer got from Open must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(320, 140);
    // Ignored keeps the pixmap's own size out of the layout: the window sets the picture's size,
    // not the other way round.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture->setBackgroundRole(QPalette::Base);
    picture->setAutoFillBackground(true);

    save_svg = new QPushButton(QStringLiteral("Save SVG..."), this);
    save_pdf = new QPushButton(QStringLiteral("Save PDF..."), this);
    save_png = new QPushButton(QStringLiteral("Save PNG..."), this);
    close_button = new QPushButton(QStringLiteral("Close"), this);
    connect(save_svg, &QPushButton::clicked, this, [this] { Save(FigureFormat::kSvg); });
    connect(save_pdf, &QPushButton::clicked, this, [this] { Save(FigureFormat::kPdf); });
    connect(save_png, &QPushButton::clicked, this, [this] { Save(FigureFormat::kPng); });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {save_svg, save_pdf, save_png}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(close_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addLayout(buttons);
    // Half the PNG's 200 dots an inch: about the size of the page on a screen of 96.
    resize(660, 340);
    ShowScaled();
}

FigureWindow* FigureWindow::Open(QWidget* parent, DegreeFigureData data, DegreeFigureEntry draw) {
    const FigureBytes drawn = Draw(draw, data, FigureFormat::kPng);
    QPixmap png;
    if (!drawn.ok() || !png.loadFromData(reinterpret_cast<const uchar*>(drawn.bytes.data()),
                                         static_cast<uint>(drawn.bytes.size()), "PNG")) {
        // Two failures meet here: the entry reported an error, or it reported none and Qt could
        // not load its bytes.
        ShowErrorBox(parent, QStringLiteral("Cannot draw the figure: ") +
                                 QString::fromStdString(drawn.ok() ? "not a PNG" : drawn.error) +
                                 u'.');
        return nullptr;
    }
    // `data` may be moved only now, since Draw has read it above.
    auto* window = new FigureWindow(parent, std::move(data), draw, png);
    window->show();
    return window;
}

void FigureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ShowScaled();
}

void FigureWindow::ShowScaled() {
    const QSize room = picture->contentsRect().size();
    if (png_.isNull() || room.isEmpty()) return;
    // Scaled from the full png_ each time, so repeated resizes do not add up their blur. A 1000 x
    // 500 picture in a room of 600 x 200 becomes 400 x 200.
    picture->setPixmap(png_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FigureWindow::Save(FigureFormat format) {
    SaveOutput(this, FigureOutputKind(format), [this, format] {
        FigureBytes drawn = Draw(draw_, data_, format);
        if (!drawn.ok()) throw OutputNotMade("Cannot draw the figure: " + drawn.error + ".");
        // `bytes` is a member, so without the move the return would copy it.
        return std::move(drawn.bytes);
    });
}

}  // namespace lumova
