/*
 * Turns the capture panel's input, a slug and two list indexes, into a story request to Bear.
 * create() copies the values and asks the shared model for the user's template, send() passes the
 * request on, and sendEnded() acts on the answer. m_creating spans all three steps, so a second
 * create() in between returns at once.
 */
#include "app/CaptureForm.h"

#include "bear/BearService.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "story/UnicodeText.h"

namespace {

constexpr Status initialStatus = Status::inProgress;

// The cast gives a usable index only while the enumerators count up from 0 in the order of
// allCases<Status>(), because status() looks the index up there.
int indexOf(Status status) {
    return static_cast<int>(status);
}

} // namespace

CaptureForm::CaptureForm(QObject *parent)
    : QObject(parent), m_statusIndex(indexOf(initialStatus)) {}

QString CaptureForm::slug() const {
    return m_slug;
}

void CaptureForm::setSlug(const QString &slug) {
    m_slug = slug;
    emit slugChanged();
}

int CaptureForm::statusIndex() const {
    return m_statusIndex;
}

void CaptureForm::setStatusIndex(int index) {
    if (index < 0 || index >= static_cast<int>(allCases<Status>().size()))
        return;
    m_statusIndex = index;
    emit statusChanged();
}

int CaptureForm::beatIndex() const {
    return m_beatIndex;
}

void CaptureForm::setBeatIndex(int index) {
    // The upper bound is allowed because index 0 is "None": with three beats, 0 to 3 are valid,
    // and beat() reads entry 2 for index 3.
    if (index < 0 || index > defaultBeats().size())
        return;
    m_beatIndex = index;
    emit beatChanged();
}

Status CaptureForm::status() const {
    return allCases<Status>()[m_statusIndex];
}

std::optional<QString> CaptureForm::beat() const {
    if (m_beatIndex == 0)
        return std::nullopt;
    return defaultBeats().at(m_beatIndex - 1);
}

QStringList CaptureForm::statusLabels() {
    QStringList labels;
    for (Status status : allCases<Status>())
        labels << label(status);
    return labels;
}

QStringList CaptureForm::beatLabels() {
    QStringList labels{QStringLiteral("None")};
    for (const QString &beat : defaultBeats())
        labels << beatLabel(beat);
    return labels;
}

void CaptureForm::fill(const QString &slug, Status status, const std::optional<QString> &beat) {
    setSlug(slug);
    setStatusIndex(indexOf(status));
    if (!beat)
        return;
    const QStringList beats = defaultBeats();
    for (qsizetype i = 0; i < beats.size(); ++i) {
        if (unicodetext::equivalent(beats.at(i), *beat)) {
            setBeatIndex(static_cast<int>(i) + 1);
            return;
        }
    }
}

void CaptureForm::create() {
    if (m_creating)
        return;
    m_creating = true;
    // The captures copy the form's values now, since the user can still edit the members before
    // the template arrives.
    LedeboardModel::shared().requestTemplate(
        this, [this, slug = m_slug, status = status(),
               beat = beat()](const std::optional<QString> &userTemplate) {
            send(slug, status, beat, userTemplate);
        });
}

void CaptureForm::send(const QString &slug, Status status, const std::optional<QString> &beat,
                       const std::optional<QString> &userTemplate) {
    BearService::createStoryRequest(slug, status, beat, userTemplate)
        .openLater(this, [this](const platform::UrlOpenResult &sent) { sendEnded(sent); });
}

void CaptureForm::sendEnded(const platform::UrlOpenResult &sent) {
    // Cleared before the outcome is looked at, so create() works again after a failed send too.
    m_creating = false;
    if (!sent.handedOver()) {
        m_notice.post(BearService::sendFailureText(sent));
        return;
    }
    m_notice.dismiss();
    LedeboardModel::shared().scheduleRefresh();
    reset();
    emit closeRequested();
}

void CaptureForm::cancel() {
    emit closeRequested();
}

// Goes through the setters so that each change signal is emitted and bound controls follow.
void CaptureForm::reset() {
    setSlug(QString());
    setStatusIndex(indexOf(initialStatus));
    setBeatIndex(0);
}
