#pragma once
// The band above the month list or the search results: the search field with its clear button,
// the domain and recency pickers, the line that says what the list shows, the keyword-only note,
// and the import and suggested-merges buttons. It writes the query, the domain filter and the
// order to the model; the section schedules the searches those changes call for.

#include <QWidget>

#include "activity/meetings/library/meeting_library_parts.h"

class ControllerModel;
class KivButton;
class QComboBox;
class QLineEdit;
class QToolButton;
class SessionsText;

class MeetingLibraryToolbar : public QWidget {
    Q_OBJECT
public:
    MeetingLibraryToolbar(ControllerModel& model, MeetingLibraryParts parts, QWidget* parent = nullptr);
    // Takes the model's query, filter, order and texts without writing anything back.
    void sync();

    QLineEdit* queryField() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    QComboBox* domainPicker() const { return domain_; }
    QComboBox* recencyPicker() const { return recency_; }
    SessionsText* detail() const { return detail_; }
    SessionsText* keywordOnlyNote() const { return note_; }
    KivButton* importButton() const { return import_; }
    KivButton* suggestionsButton() const { return suggestions_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncDomains(bool queryActive);

    ControllerModel& model_;
    MeetingLibraryParts parts_;
    QLineEdit* field_;
    QToolButton* clear_;
    QComboBox* domain_;
    QComboBox* recency_;
    SessionsText* detail_;
    SessionsText* note_;
    KivButton* import_;
    KivButton* suggestions_;
    bool syncing_ = false;
};
