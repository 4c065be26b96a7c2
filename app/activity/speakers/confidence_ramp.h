#pragma once
// A voice's similarity score as a meter of ten small segments and the score with two decimals;
// an unreliable attribution lights nothing, whatever its score.

#include <QWidget>
#include <optional>

class ConfidenceRamp final : public QWidget {
public:
    ConfidenceRamp(std::optional<double> value, bool unreliable, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> value_;
    bool unreliable_;
};
