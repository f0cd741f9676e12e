#pragma once

#include <QProxyStyle>

// The platform's style with the game's hint delay (a hint shows only after the pointer has
// rested 3 seconds on a button), and with marks and spacing at the zoom of their window.
class StyleVistalou : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int kDelaiBulle = 3000;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
