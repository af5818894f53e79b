#pragma once
// The degree-distribution figure of the run in a window of its own: the PNG that the figure
// module draws, scaled to the window, and the three files it can be saved as (SVG, PDF, PNG),
// each through its own save dialog. The window keeps the figure's values, so a save draws the
// file it is asked for only then.

#include <QPixmap>
#include <QWidget>

#include "outputs/degree_figure.hpp"
#include "outputs/degree_figure_data.hpp"

class QLabel;
class QPushButton;
class QResizeEvent;

namespace lumova {

class FigureWindow : public QWidget {
    Q_OBJECT

  public:
    // `png` is the figure already drawn as PNG by `draw`.
    FigureWindow(QWidget* parent, DegreeFigureData data, DegreeFigureEntry draw,
                 const QPixmap& png);

    // Draws the figure with `draw` as PNG and opens its window; shows the error box and opens
    // nothing when it cannot be drawn.
    static FigureWindow* Open(QWidget* parent, DegreeFigureData data, DegreeFigureEntry draw);

    QLabel* picture = nullptr;
    QPushButton* save_svg = nullptr;
    QPushButton* save_pdf = nullptr;
    QPushButton* save_png = nullptr;
    QPushButton* close_button = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Save(FigureFormat format);
    void ShowScaled();

    DegreeFigureData data_;
    DegreeFigureEntry draw_;
    QPixmap png_;
};

}  // namespace lumova
