#pragma once

#include "actions/StoryMover.h"
#include "dashboard/NewStoryDraft.h"
#include "dashboard/StoryListModel.h"
#include "reader/AccessTexts.h"
#include "shortcuts/Hotkey.h"
#include "story/StoryNote.h"
#include "ui/Notice.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LedeboardModel;
class ShortcutsStore;

// The logic of one dashboard: its own view state (selected status, search row) and everything
// it shows that is derived from the shared story model and shortcut store: the displayed
// stories, the counts and texts of the header, the beat menu, the empty-list text and the key
// sequences of the in-app shortcuts. Every derived value is recomputed whenever the model, the
// store or the view state changes.
class DashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dashboard's root item: the controller refreshes the model when it appears and when its
    // window becomes active.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString selectedStatus READ selectedStatus WRITE setSelectedStatus NOTIFY
                   selectedStatusChanged)
    Q_PROPERTY(bool searchVisible READ searchVisible NOTIFY searchVisibleChanged)
    Q_PROPERTY(StoryListModel *displayedNotes READ displayedNotes CONSTANT)
    // For a few seconds: why the last open or move did not reach Bear, or the last move with
    // "Undo", which moves the story back.
    Q_PROPERTY(Notice *notice READ notice CONSTANT)

    // Every status in order, for status menus: [{status, title}].
    Q_PROPERTY(QVariantList statuses READ statuses CONSTANT)
    // What the body shows: Available (the list), NotInstalled, AccessDenied, or, until the
    // stories of the library in use have been read, Reading and, after such a read failed,
    // Unread.
    Q_PROPERTY(AccessState access READ access NOTIFY libraryStateChanged)
    // Whether a missing database is met with the welcome of a first run (Linux, where Bear's
    // library is a copy synced from a Mac) rather than the macOS hint to open Bear.
    Q_PROPERTY(bool welcomes READ welcomes CONSTANT)
    // Whether "Try the sample library" can be offered (the application takes the request).
    Q_PROPERTY(bool sampleLibraryAvailable READ sampleLibraryAvailable CONSTANT)
    // "Couldn't read Bear's database: <cause>" after a failed read; empty otherwise.
    Q_PROPERTY(QString readFailureLine READ readFailureLine NOTIFY libraryStateChanged)
    // The words of the access state shown (AccessTexts).
    Q_PROPERTY(QString accessTitle READ accessTitle NOTIFY libraryStateChanged)
    Q_PROPERTY(QString accessExplanation READ accessExplanation NOTIFY libraryStateChanged)
    Q_PROPERTY(QString accessPath READ accessPath NOTIFY libraryStateChanged)
    Q_PROPERTY(QString accessHint READ accessHint NOTIFY libraryStateChanged)
    Q_PROPERTY(QString accessActionLabel READ accessActionLabel NOTIFY libraryStateChanged)
    // What the search field shows and sets.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY queryChanged)
    Q_PROPERTY(QString inProgressLine READ inProgressLine NOTIFY countsChanged)
    // The status picker's segments, in order: [{status, label, text, count}].
    Q_PROPERTY(QVariantList segments READ segments NOTIFY countsChanged)
    Q_PROPERTY(QString resultSummary READ resultSummary NOTIFY countsChanged)
    Q_PROPERTY(QString emptyStateText READ emptyStateText NOTIFY countsChanged)
    Q_PROPERTY(bool queryEmpty READ isQueryEmpty NOTIFY queryChanged)
    // While searching: "New story “<query>”", the trimmed query in quotes; empty otherwise.
    Q_PROPERTY(QString newStoryFromSearchText READ newStoryFromSearchText NOTIFY queryChanged)

    Q_PROPERTY(bool beatFilterSet READ isBeatFilterSet NOTIFY beatMenuChanged)
    Q_PROPERTY(QString beatMenuSymbol READ beatMenuSymbol NOTIFY beatMenuChanged)
    Q_PROPERTY(QString beatMenuTooltip READ beatMenuTooltip NOTIFY beatMenuChanged)
    Q_PROPERTY(QVariantList beatMenuItems READ beatMenuItems NOTIFY beatMenuChanged)

    Q_PROPERTY(QString newStoryShortcut READ newStoryShortcut NOTIFY shortcutsChanged)
    Q_PROPERTY(QString refreshShortcut READ refreshShortcut NOTIFY shortcutsChanged)
    Q_PROPERTY(QString viewNotStartedShortcut READ viewNotStartedShortcut NOTIFY shortcutsChanged)
    Q_PROPERTY(QString viewInProgressShortcut READ viewInProgressShortcut NOTIFY shortcutsChanged)
    Q_PROPERTY(QString viewCompletedShortcut READ viewCompletedShortcut NOTIFY shortcutsChanged)

public:
    // The views' names of the statuses and of what the body shows.
    enum StoryStatus { NotStarted, InProgress, Completed };
    Q_ENUM(StoryStatus)
    enum AccessState { Available, NotInstalled, AccessDenied, Reading, Unread };
    Q_ENUM(AccessState)

    // Takes the story that "New story “…”" starts: the application shows the capture panel
    // filled in with it.
    using NewStoryHandler = std::function<void(const NewStoryDraft &draft)>;
    // Switches the application to the sample library.
    using SampleLibraryHandler = std::function<void()>;

    static inline const QString fullDiskAccessSettingsUrl =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");

    explicit DashboardController(QObject *parent = nullptr);
    // For tests: a controller over other instances than the shared ones.
    DashboardController(LedeboardModel &model, ShortcutsStore &shortcuts,
                        QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    QString selectedStatus() const { return rawValue(m_selectedStatus); }
    void setSelectedStatus(const QString &statusRawValue);
    Q_INVOKABLE void selectStatus(StoryStatus status);
    bool searchVisible() const { return m_searchVisible; }
    StoryListModel *displayedNotes() { return &m_displayed; }
    Notice *notice() { return &m_notice; }

    static QVariantList statuses();
    AccessState access() const;
    QString readFailureLine() const;
    QString accessTitle() const { return m_accessTexts.title; }
    QString accessExplanation() const { return m_accessTexts.explanation; }
    QString accessPath() const { return m_accessTexts.path; }
    QString accessHint() const { return m_accessTexts.hint; }
    QString accessActionLabel() const { return m_accessTexts.actionLabel; }
    QString query() const;
    void setQuery(const QString &query);
    bool isSearching() const;
    QString inProgressLine() const;
    QVariantList segments() const;
    QString resultSummary() const;
    QString emptyStateText() const;
    bool isQueryEmpty() const;
    QString newStoryFromSearchText() const;
    // The trimmed query as the slug, the selected status, and the beat filter.
    NewStoryDraft newStoryDraft() const;
    static void setNewStoryHandler(NewStoryHandler handler);
    static bool welcomes();
    static bool sampleLibraryAvailable();
    static void setSampleLibraryHandler(SampleLibraryHandler handler);
    // The welcome's "Try the sample library".
    Q_INVOKABLE void trySampleLibrary();

    bool isBeatFilterSet() const;
    QString beatMenuSymbol() const;
    QString beatMenuTooltip() const;
    // "All Beats" first, then one item per available beat: {beat, title, checked, allBeats}.
    QVariantList beatMenuItems() const;

    QString newStoryShortcut() const;
    QString refreshShortcut() const;
    QString viewNotStartedShortcut() const;
    QString viewInProgressShortcut() const;
    QString viewCompletedShortcut() const;

    Q_INVOKABLE void toggleSearch();
    // Shows the search row, or keeps it shown; either way its field takes the keyboard focus.
    Q_INVOKABLE void showSearch();
    Q_INVOKABLE void clearQuery();
    Q_INVOKABLE void chooseAllBeats();
    Q_INVOKABLE void chooseBeat(const QString &beat);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openNote(const QString &id);
    Q_INVOKABLE void moveNote(const QString &id, const QString &statusRawValue);
    // The card menu's "Copy Link" and "Copy Title": the story's bear:// link, encoded as every
    // request to Bear is, or its title, on the clipboard.
    Q_INVOKABLE void copyLink(const QString &id);
    Q_INVOKABLE void copyTitle(const QString &id);
    // Hands the draft of the search to the new-story handler; nothing while not searching.
    Q_INVOKABLE void newStoryFromSearch();
    // Asks the view to move the keyboard focus to "New story “…”" (the search field's Down key).
    Q_INVOKABLE void focusNewStoryFromSearch();
    Q_INVOKABLE void openFullDiskAccessSettings();
    // The access-denied state's button: the privacy settings on macOS, elsewhere the folder
    // that holds the database, in the file manager.
    Q_INVOKABLE void openAccessHelp();

signals:
    void viewChanged();
    void selectedStatusChanged();
    void searchVisibleChanged();
    // The library's state changed: whether it is read, its access and the read failure.
    void libraryStateChanged();
    // The query changed.
    void queryChanged();
    // The counts, the list's lines or the empty state's text changed: the notes, the query, the
    // beat filter or the selected status did.
    void countsChanged();
    // The beat filter or the beats there are changed.
    void beatMenuChanged();
    void shortcutsChanged();
    void newStoryFocusRequested();
    // The settings button was pressed: the host opens the settings window.
    void settingsRequested();
    // The New Story button was pressed: the host shows the capture panel.
    void newStoryRequested();

private:
    void updateList();
    void updateLibraryState();
    void watchWindow(QWindow *window);
    QString shortcutText(HotkeyAction action) const;

    LedeboardModel &m_model;
    StoryMover m_mover{m_model};
    ShortcutsStore &m_shortcuts;
    QPointer<QQuickItem> m_view;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowActive;
    Status m_selectedStatus = Status::inProgress;
    bool m_searchVisible = false;
    StoryListModel m_displayed;
    AccessTexts m_accessTexts;
    Notice m_notice;
};
