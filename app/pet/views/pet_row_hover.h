#pragma once
// The one row of the pet's two lists that the pointer is over. The root view holds one and hands
// it to both lists, so it outlives their rebuilding; rows write it from their enter and leave
// events and follow it to show their buttons.

#include <QObject>
#include <QString>
#include <optional>

class PetRowHover final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& hoveredRowID() const { return hoveredRowID_; }
    bool isHovered(const QString& id) const { return hoveredRowID_ == id; }
    void entered(const QString& id);
    void left(const QString& id);

signals:
    void changed();

private:
    void set(std::optional<QString> id);

    std::optional<QString> hoveredRowID_;
};
