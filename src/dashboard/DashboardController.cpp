/*
 * Stands between the dashboard's views and the shared model: model signals come in, are turned
 * into the displayed list, texts and menu entries, and go out as narrower signals. User actions go
 * the other way, to the model, the mover or BearService, and the views change when the model
 * answers with a signal. updateList() is the one place that fills the list, from either the search
 * results or the selected status. The controller also watches its view and that view's window, to
 * ask for a refresh whenever the dashboard comes into sight or its window becomes active.
 */
#include "dashboard/DashboardController.h"

#include "bear/BearService.h"
#include "platform/FolderView.h"
#include "shortcuts/ShortcutKeys.h"
#include "shortcuts/ShortcutsStore.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "story/UnicodeText.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QUrl>

namespace {

// One handler for all controllers, created on first use, so it can be set before any controller
// exists. It starts empty, and callers test it before calling.
DashboardController::NewStoryHandler &newStoryHandler() {
    static DashboardController::NewStoryHandler handler;
    return handler;
}

DashboardController::SampleLibraryHandler &sampleLibraryHandler() {
    static DashboardController::SampleLibraryHandler handler;
    return handler;
}

} // namespace

DashboardController::DashboardController(QObject *parent)
    : DashboardController(LedeboardModel::shared(), ShortcutsStore::shared(), parent) {}

DashboardController::DashboardController(LedeboardModel &model, ShortcutsStore &shortcuts,
                                         QObject *parent)
    : QObject(parent), m_model(model), m_shortcuts(shortcuts) {
    // Each change of the model tells the views what it changes, so that a keystroke re-reads
    // the query's properties and the counts, not the library's state or the beat menu.
    connect(&m_model, &LedeboardModel::notesChanged, this, [this] {
        updateList();
        emit beatMenuChanged();
    });
    connect(&m_model, &LedeboardModel::queryChanged, this, [this] {
        emit queryChanged();
        updateList();
    });
    connect(&m_model, &LedeboardModel::beatFilterChanged, this, [this] {
        updateList();
        emit beatMenuChanged();
    });
    // These three share one slot because access() and readFailureLine() are worked out from all of
    // them together. The loop needs signals of the same signature.
    for (auto signal : {&LedeboardModel::accessChanged, &LedeboardModel::readFailureChanged,
                        &LedeboardModel::listedChanged})
        connect(&m_model, signal, this, &DashboardController::updateLibraryState);
    connect(&m_model, &LedeboardModel::libraryAnnounced, &m_notice,
            [this](const QString &announcement) { m_notice.post(announcement); });
    connect(&m_shortcuts, &ShortcutsStore::hotkeysChanged, this,
            &DashboardController::shortcutsChanged);
    // The signals tell of later changes only, so the state the model already has is taken over
    // here.
    updateLibraryState();
}

// Moves the watching from the old view to the new one; null ends it. The old connections are cut
// first, so setting the same view twice doesn't make each change refresh twice.
void DashboardController::setView(QQuickItem *view) {
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    emit viewChanged();
    if (!m_view)
        return watchWindow(nullptr);
    connect(m_view, &QQuickItem::windowChanged, this,
            [this](QQuickWindow *window) { watchWindow(window); });
    // A view can turn visible inside a window that is still hidden; then the window's own
    // visibleChanged brings the refresh later.
    connect(m_view, &QQuickItem::visibleChanged, this, [this] {
        if (m_view->isVisible() && m_window && m_window->isVisible())
            refresh();
    });
    // The view may already sit in a window, for which no windowChanged would come.
    watchWindow(m_view->window());
}

// Called with null when the view leaves its window or there is no view. Showing a window can ask
// for a refresh twice, once as it appears and once as it becomes active.
void DashboardController::watchWindow(QWindow *window) {
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!m_window)
        return;
    // Appearing: the window is shown with the dashboard in it, or the dashboard is put into a
    // window that is already on screen.
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible && m_view && m_view->isVisible())
            refresh();
    });
    // Becoming active; the value the window starts with is no change.
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (m_window->isActive())
            refresh();
    });
    // When both are already on screen no signal will follow, so the refresh is asked for now.
    if (m_window->isVisible() && m_view && m_view->isVisible())
        refresh();
}

// Takes the raw values that statuses() and segments() hand out; any other text leaves the
// selection as it is. During a search the list keeps showing the search results, and the new
// status takes effect there once the search ends.
void DashboardController::setSelectedStatus(const QString &statusRawValue) {
    const std::optional<Status> status = fromRawValue<Status>(statusRawValue);
    if (!status)
        return;
    m_selectedStatus = *status;
    emit selectedStatusChanged();
    updateList();
}

QVariantList DashboardController::statuses() {
    QVariantList result;
    for (Status status : allCases<Status>())
        result << QVariantMap{{QStringLiteral("status"), rawValue(status)},
                              {QStringLiteral("title"), label(status)}};
    return result;
}

// Goes through the raw value, so that both ways of selecting share the same update and signals.
void DashboardController::selectStatus(StoryStatus status) {
    switch (status) {
    case NotStarted:
        setSelectedStatus(rawValue(Status::notStarted));
        return;
    case InProgress:
        setSelectedStatus(rawValue(Status::inProgress));
        return;
    case Completed:
        setSelectedStatus(rawValue(Status::completed));
        return;
    }
}

// Splits the model's "available" in three: Available once the library is listed, otherwise Unread
// if reading failed and Reading if not. Being listed is tested first, so a later read failure
// doesn't take the listed stories away; readFailureLine() still tells of it.
DashboardController::AccessState DashboardController::access() const {
    switch (m_model.access()) {
    case BearDatabase::Access::available:
        if (m_model.isListed())
            return Available;
        return m_model.readFailure().isEmpty() ? Reading : Unread;
    case BearDatabase::Access::notInstalled:
        return NotInstalled;
    case BearDatabase::Access::accessDenied:
        return AccessDenied;
    }
    return NotInstalled;
}

// Fixed when the program is built, not asked at run time.
bool DashboardController::welcomes() {
#ifdef Q_OS_MACOS
    return false;
#else
    return true;
#endif
}

// Depends on a handler being installed; installing an empty one makes this false again.
bool DashboardController::sampleLibraryAvailable() {
    return bool(sampleLibraryHandler());
}

void DashboardController::setSampleLibraryHandler(SampleLibraryHandler handler) {
    sampleLibraryHandler() = std::move(handler);
}

void DashboardController::trySampleLibrary() {
    if (sampleLibraryHandler())
        sampleLibraryHandler()();
}

QString DashboardController::readFailureLine() const {
    const QString cause = m_model.readFailure();
    return cause.isEmpty() ? QString() : QStringLiteral("Couldn't read Bear's database: ") + cause;
}

QString DashboardController::query() const {
    return m_model.query();
}

void DashboardController::setQuery(const QString &query) {
    m_model.setQuery(query);
}

bool DashboardController::isSearching() const {
    return m_model.isSearching();
}

// Empty at zero, so that no "0 in progress" is shown.
QString DashboardController::inProgressLine() const {
    const qsizetype count = m_model.filteredCount(Status::inProgress);
    return count > 0 ? QStringLiteral("%1 in progress").arg(count) : QString();
}

// One entry per status, zero counts included, with two spaces between label and number: a label
// "Completed" with 3 stories gives "Completed  3". The counts are read afresh on each call, which
// is why updateList() emits countsChanged.
QVariantList DashboardController::segments() const {
    QVariantList result;
    for (Status status : allCases<Status>()) {
        const qsizetype count = m_model.filteredCount(status);
        result << QVariantMap{
            {QStringLiteral("status"), rawValue(status)},
            {QStringLiteral("label"), label(status)},
            {QStringLiteral("text"), QStringLiteral("%1  %2").arg(label(status)).arg(count)},
            {QStringLiteral("count"), count}};
    }
    return result;
}

// The plural covers zero as well: "0 results", "1 result", "2 results".
QString DashboardController::resultSummary() const {
    const qsizetype count = m_model.searchResultCount();
    return QStringLiteral("%1 result%2 across all statuses")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

// The search is asked about first, because its results span all statuses and naming the selected
// one would mislead.
QString DashboardController::emptyStateText() const {
    if (m_model.isSearching())
        return QStringLiteral("No matching stories");
    return QStringLiteral("No %1 stories").arg(label(m_selectedStatus).toLower());
}

bool DashboardController::isQueryEmpty() const {
    return m_model.query().isEmpty();
}

// Takes the slug from the same draft that newStoryFromSearch() hands over, so the button's text
// and the story it starts agree.
QString DashboardController::newStoryFromSearchText() const {
    if (!m_model.isSearching())
        return QString();
    return QStringLiteral("New story \u201c%1\u201d").arg(newStoryDraft().slug);
}

// The trimmed query becomes the slug; the selected status and the beat filter go along, so the new
// story starts out where the user is looking.
NewStoryDraft DashboardController::newStoryDraft() const {
    return {unicodetext::trimmedWhiteSpace(m_model.query()).toString(), m_selectedStatus,
            m_model.beatFilter()};
}

void DashboardController::setNewStoryHandler(NewStoryHandler handler) {
    newStoryHandler() = std::move(handler);
}

// Does nothing without a search or without an installed handler.
void DashboardController::newStoryFromSearch() {
    if (m_model.isSearching() && newStoryHandler())
        newStoryHandler()(newStoryDraft());
}

void DashboardController::focusNewStoryFromSearch() {
    if (m_model.isSearching())
        emit newStoryFocusRequested();
}

bool DashboardController::isBeatFilterSet() const {
    return m_model.beatFilter().has_value();
}

QString DashboardController::beatMenuSymbol() const {
    return isBeatFilterSet() ? QStringLiteral("tag.fill") : QStringLiteral("tag");
}

QString DashboardController::beatMenuTooltip() const {
    const std::optional<QString> beat = m_model.beatFilter();
    return beat ? QStringLiteral("Beat: ") + beatLabel(*beat) : QStringLiteral("Filter by beat");
}

// The "All Beats" entry carries an empty beat, so views must go by its allBeats flag and call
// chooseAllBeats(). chooseBeat() with an empty text would set a filter holding an empty name
// instead of removing the filter.
QVariantList DashboardController::beatMenuItems() const {
    const std::optional<QString> selected = m_model.beatFilter();
    QVariantList items;
    items << QVariantMap{{QStringLiteral("beat"), QString()},
                         {QStringLiteral("title"), QStringLiteral("All Beats")},
                         {QStringLiteral("checked"), !selected.has_value()},
                         {QStringLiteral("allBeats"), true}};
    const QStringList beats = m_model.availableBeats();
    for (const QString &beat : beats) {
        items << QVariantMap{{QStringLiteral("beat"), beat},
                             {QStringLiteral("title"), beatLabel(beat)},
                             {QStringLiteral("checked"), selected && *selected == beat},
                             {QStringLiteral("allBeats"), false}};
    }
    return items;
}

// PortableText spells keys the same way on every platform, as in "Ctrl+N", instead of in the
// system's own language or symbols.
QString DashboardController::shortcutText(HotkeyAction action) const {
    return shortcutkeys::keySequence(m_shortcuts.answeredHotkey(action))
        .toString(QKeySequence::PortableText);
}

QString DashboardController::newStoryShortcut() const {
    return shortcutText(HotkeyAction::newStory);
}
QString DashboardController::refreshShortcut() const {
    return shortcutText(HotkeyAction::refresh);
}
QString DashboardController::viewNotStartedShortcut() const {
    return shortcutText(HotkeyAction::viewNotStarted);
}
QString DashboardController::viewInProgressShortcut() const {
    return shortcutText(HotkeyAction::viewInProgress);
}
QString DashboardController::viewCompletedShortcut() const {
    return shortcutText(HotkeyAction::viewCompleted);
}

// Hiding the field also empties the query; otherwise the list would stay narrowed by a search the
// user can no longer see.
void DashboardController::toggleSearch() {
    m_searchVisible = !m_searchVisible;
    emit searchVisibleChanged();
    if (!m_searchVisible)
        m_model.setQuery(QString());
}

// Keeps the query, and emits the signal even when the field is already showing.
void DashboardController::showSearch() {
    m_searchVisible = true;
    emit searchVisibleChanged();
}

void DashboardController::clearQuery() {
    m_model.setQuery(QString());
}

void DashboardController::chooseAllBeats() {
    m_model.setBeatFilter(std::nullopt);
}

void DashboardController::chooseBeat(const QString &beat) {
    m_model.setBeatFilter(beat);
}

void DashboardController::refresh() {
    m_model.requestRefresh();
}

// Posts a notice only when the request couldn't be handed over; a success shows itself in Bear.
// The answer comes later, with this object as the callback's context.
void DashboardController::openNote(const QString &id) {
    BearService::openNoteRequest(id).openLater(this, [this](const platform::UrlOpenResult &sent) {
        if (!sent.handedOver())
            m_notice.post(BearService::sendFailureText(sent));
    });
}

// An unknown status is ignored. A successful move posts a notice with an Undo action; any other
// outcome posts its text, or nothing when that text is empty.
void DashboardController::moveNote(const QString &id, const QString &statusRawValue) {
    const std::optional<Status> status = fromRawValue<Status>(statusRawValue);
    if (!status)
        return;
    m_mover.move(id, *status, this, [this](const MoveOutcome &moved) {
        if (moved.result != MoveOutcome::Result::moved) {
            if (const QString text = moved.text(); !text.isEmpty())
                m_notice.post(text);
            return;
        }
        // `moved` is captured by value, because Undo may be pressed long after this callback has
        // returned.
        m_notice.postWithAction(moved.text(), QStringLiteral("Undo"), [this, moved] {
            // The move back is told only when it fails.
            m_mover.undo(moved, this, [this](const MoveOutcome &back) {
                if (back.result == MoveOutcome::Result::refused ||
                    back.result == MoveOutcome::Result::notReached)
                    m_notice.post(back.text());
            });
        });
    });
}

// Copies the very URL that openNote() would send. An id the model doesn't know leaves the
// clipboard untouched.
void DashboardController::copyLink(const QString &id) {
    if (m_model.noteWithId(id))
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(BearService::openNoteRequest(id).encodedUrl()));
}

void DashboardController::copyTitle(const QString &id) {
    if (const std::optional<StoryNote> story = m_model.noteWithId(id))
        QGuiApplication::clipboard()->setText(story->title);
}

void DashboardController::openFullDiskAccessSettings() {
    QDesktopServices::openUrl(QUrl(fullDiskAccessSettingsUrl));
}

void DashboardController::openAccessHelp() {
#ifdef Q_OS_MACOS
    openFullDiskAccessSettings();
#else
    // Opens the folder that holds the database: for "/a/b/c.sqlite" that is "/a/b".
    platform::showFolder(QFileInfo(BearDatabase::databasePath()).absolutePath());
#endif
}

// Must run after any change to the query, beat filter, selected status or notes. The list is
// filled before countsChanged goes out, so views that react to the signal find the new stories.
void DashboardController::updateList() {
    m_displayed.setStories(m_model.isSearching() ? m_model.searchResults()
                                                 : m_model.filteredNotes(m_selectedStatus));
    emit countsChanged();
}

// The texts are set before libraryStateChanged, since views read them in answer to it.
void DashboardController::updateLibraryState() {
    m_accessTexts = accessTexts(m_model.access());
    emit libraryStateChanged();
    updateList();
}
