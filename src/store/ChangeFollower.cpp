/*
 * Gathers bursts of library changes into single refreshes. libraryChanged restarts the quiet
 * period, whose elapsed signal calls requestRefresh on the model. m_visible gates this: with no
 * dashboard in it a change starts nothing, and hiding the last one stops a period under way.
 */
#include "store/ChangeFollower.h"

#include "store/LedeboardModel.h"
#include "store/QuietPeriod.h"

namespace {

constexpr std::chrono::milliseconds quietLength{300};
// While Bear keeps writing, the stories are read at least this often all the same.
constexpr std::chrono::milliseconds longestWait{2000};

} // namespace

ChangeFollower::ChangeFollower(LedeboardModel &model, QObject *parent)
    : ChangeFollower(model, std::make_unique<QuietPeriod>(quietLength, longestWait), parent) {}

ChangeFollower::ChangeFollower(LedeboardModel &model, std::unique_ptr<QuietPeriod> quiet,
                               QObject *parent)
    : QObject(parent), m_model(model), m_quiet(std::move(quiet)) {
    connect(m_quiet.get(), &QuietPeriod::elapsed, &m_model, &LedeboardModel::requestRefresh);
}

ChangeFollower::~ChangeFollower() = default;

void ChangeFollower::setDashboardVisible(const QObject *dashboard, bool visible) {
    if (visible) {
        m_visible.insert(dashboard);
        return;
    }
    // A set holds each dashboard once, so one hide undoes repeated shows.
    m_visible.remove(dashboard);
    if (m_visible.isEmpty())
        m_quiet->stop();
}

void ChangeFollower::libraryChanged() {
    if (!m_visible.isEmpty())
        m_quiet->restart();
}
