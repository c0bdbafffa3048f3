#pragma once
// The main frame's status bar. A message it shows is shown whole: where the
// window is narrower than the message, the bar grows by the lines the
// message wraps to, rather than cutting it at the window's edge, and with
// it the sentence the operator was to read there.

#include <QStatusBar>

namespace velkor {

class WrappedStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit WrappedStatusBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect MessageRect() const;
    void FitMessage();
};

} // namespace velkor
