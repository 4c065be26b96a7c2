// The recency menu beside a search field: one item per recency, its value the recency's raw number.
#pragma once

class QComboBox;
class QWidget;

QComboBox* searchRecencyPicker(QWidget* parent);
