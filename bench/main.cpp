// ledeboard-bench: how long reading large Bear libraries takes compared with copying the same
// files and running the stories query in the sqlite3 shell (a first read in a fresh process:
// `ledeboard list --json`; a read after a change in a running one), what a refresh of an
// unchanged library costs the GUI thread, how long one dashboard redraw takes while a query is
// typed and deleted, how long the popover takes to show (the first time after launch and the
// times after), the tray program's resident memory at rest, the peak memory of a process that
// loaded the library, and how long each way of copying the library takes on tmpfs and on the
// disk. The libraries are generated once and kept in bench-libraries/ beside bin/.
//
//   ledeboard-bench                      run every measurement, printing name=value lines
//   ledeboard-bench intl                 only the searches of the library of mixed scripts
//                                        against the English one of 20,000 notes
//   ledeboard-bench generate N PATH [intl]
//                                        write a Bear-shaped library of N notes at PATH, of
//                                        mixed scripts with `intl`
//   ledeboard-bench load PATH            read and index the library at PATH, print the peak
//                                        memory in MiB
//   ledeboard-bench typing PATH          read the library at PATH, time each keystroke of typing
//   ledeboard-bench changed PATH [N]     only the read after a change, against the reference
//   ledeboard-bench index PATH           only the index after a read that patched an indexed list
//   ledeboard-bench tray                 only the tray program's memory and the popover's
//                                        showings at each size

#include "LibraryGenerator.h"
#include "ProcStatus.h"

#include "reader/BearDatabase.h"
#include "reader/FileCopy.h"
#include "store/LedeboardModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>

namespace {

const char storiesQuery[] = "SELECT ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZMODIFICATIONDATE\n"
                            "FROM ZSFNOTE\n"
                            "WHERE ZTRASHED = 0 AND ZARCHIVED = 0 AND ZUNIQUEIDENTIFIER IS NOT "
                            "NULL;";

void print(const QString &name, double value) {
    std::printf("%s=%.2f\n", qPrintable(name), value);
    std::fflush(stdout);
}

void print(const QString &name, qint64 value) {
    std::printf("%s=%lld\n", qPrintable(name), static_cast<long long>(value));
    std::fflush(stdout);
}

void note(const QString &text) {
    std::printf("# %s\n", qPrintable(text));
    std::fflush(stdout);
}

// Wall-clock time, and the processor time spent on it (user and system), which other work on a
// busy machine inflates far less.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

double milliseconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// The processor time of every finished child process and its own finished children.
double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

Cost cost(const std::function<void()> &work, double (*cpuClock)() = processCpuMs) {
    const double cpuBefore = cpuClock();
    QElapsedTimer timer;
    timer.start();
    work();
    const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {wall, cpuClock() - cpuBefore};
}

QList<double> walls(const QList<Cost> &costs) {
    QList<double> values;
    for (const Cost &each : costs)
        values.append(each.wallMs);
    return values;
}

QList<double> cpus(const QList<Cost> &costs) {
    QList<double> values;
    for (const Cost &each : costs)
        values.append(each.cpuMs);
    return values;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle)
                             : (values.at(middle - 1) + values.at(middle)) / 2.0;
}

// The high-water mark of this process's resident memory, in MiB.
double peakResidentMb() {
    return bench::statusMb(QStringLiteral("/proc/self/status"), "VmHWM:");
}

// What a plain reading of the library costs: copy its files with cp into a fresh folder and run
// the stories query through the sqlite3 shell, output to /dev/null. The folder's removal is
// not timed. Gives no value when a command fails.
std::optional<Cost> referenceCost(const QString &databasePath, const QString &scratch) {
    QStringList files;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        if (QFile::exists(databasePath + QLatin1String(suffix)))
            files.append(databasePath + QLatin1String(suffix));
    }
    const QString script =
        QStringLiteral("dir=$1; query=$2; shift 2; mkdir \"$dir\" && cp \"$@\" \"$dir\"/ && "
                       "sqlite3 -readonly \"$dir/database.sqlite\" \"$query\" > /dev/null");
    QProcess shell;
    const Cost spent = cost(
        [&] {
            shell.start(QStringLiteral("sh"),
                        QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), scratch,
                                    QString::fromUtf8(storiesQuery)} +
                            files);
            shell.waitForFinished(-1);
        },
        childrenCpuMs);
    QDir(scratch).removeRecursively();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return std::nullopt;
    return spent;
}

// Everything the dashboard computes on one redraw while a query is typed: whether it is
// searching, each status tab's count, the header's in-progress count, the result count and the
// list it shows (the search results while searching).
qsizetype redraw(const LedeboardModel &model) {
    qsizetype listed = model.isSearching() ? 1 : 0;
    for (Status status : allCases<Status>())
        listed += model.filteredCount(status);
    listed += model.filteredCount(Status::inProgress);
    listed += model.searchResultCount();
    listed += model.isSearching() ? model.searchResults().size()
                                  : model.filteredNotes(Status::inProgress).size();
    return listed;
}

// Reads the library on the model's reading thread, as the application does, and waits until the
// stories are indexed for searching: the time from the list's arrival to the index's, or none
// when either did not come within a minute.
std::optional<double> readAndIndex(LedeboardModel &model) {
    QElapsedTimer listed;
    QEventLoop loop;
    const auto stop = [&] {
        if (!model.isReading() && !listed.isValid())
            listed.start();
        if (model.isSearchIndexed())
            loop.quit();
    };
    const QMetaObject::Connection notes =
        QObject::connect(&model, &LedeboardModel::notesChanged, &loop, stop);
    const QMetaObject::Connection indexed =
        QObject::connect(&model, &LedeboardModel::searchIndexed, &loop, stop);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    model.requestRefresh();
    if (model.isReading())
        loop.exec();
    QObject::disconnect(notes);
    QObject::disconnect(indexed);
    if (!model.isSearchIndexed() || !listed.isValid())
        return std::nullopt;
    return static_cast<double>(listed.nsecsElapsed()) / 1e6;
}

const QString englishTypedQuery = QStringLiteral("Parliament vote");
// Pointed Hebrew, typed letter, then its points; an emoji family, typed person, joiner, person.
const QStringList mixedScriptQueries{
    QStringLiteral("\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd"),
    QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466"),
    QStringLiteral("\u0130stanbul")};

// Each query typed one code point at a time, then deleted one code point at a time, each
// keystroke timed with the redraw it causes; the first keystroke comes right after a read.
// With `each`, every keystroke's time is printed too.
void measureTyping(LedeboardModel &model, const QString &label, bool each = false,
                   const QStringList &typedQueries = {englishTypedQuery}) {
    QList<QString> queries;
    for (const QString &typed : typedQueries) {
        QList<qsizetype> ends;
        for (qsizetype at = 0; at < typed.size(); ++at) {
            if (!typed[at].isLowSurrogate())
                ends.append(at + (typed[at].isHighSurrogate() ? 2 : 1));
        }
        for (const qsizetype end : ends)
            queries.append(typed.left(end));
        for (qsizetype i = ends.size() - 2; i >= 0; --i)
            queries.append(typed.left(ends[i]));
        queries.append(QString());
    }
    const QString typed = typedQueries.join(QStringLiteral("\", \""));
    QList<Cost> costs;
    qsizetype listed = 0;
    for (const QString &query : queries) {
        costs.append(cost([&] {
            model.setQuery(query);
            listed += redraw(model);
        }));
    }
    const QList<double> keystrokes = walls(costs);
    const QList<double> processorTimes = cpus(costs);
    for (qsizetype i = 0; each && i < keystrokes.size(); ++i)
        note(QStringLiteral("\"%1\" %2 ms, processor %3 ms")
                 .arg(queries.at(i))
                 .arg(keystrokes.at(i), 0, 'f', 2)
                 .arg(processorTimes.at(i), 0, 'f', 2));
    const auto worst = std::max_element(keystrokes.begin(), keystrokes.end());
    note(QStringLiteral("%1: the worst of %2 keystrokes (\"%3\" typed, then deleted) is at "
                        "\"%4\"; %5 stories listed in all")
             .arg(label)
             .arg(keystrokes.size())
             .arg(typed)
             .arg(queries.at(worst - keystrokes.begin()))
             .arg(listed));
    print(QStringLiteral("keystroke_worst_ms_%1").arg(label), *worst);
    print(QStringLiteral("keystroke_worst_cpu_ms_%1").arg(label),
          *std::max_element(processorTimes.begin(), processorTimes.end()));
    print(QStringLiteral("keystroke_first_ms_%1").arg(label), keystrokes.first());
    print(QStringLiteral("keystroke_mean_ms_%1").arg(label),
          std::accumulate(keystrokes.begin(), keystrokes.end(), 0.0) /
              static_cast<double>(keystrokes.size()));
}

// Sets the modification time of the database file `secondsAgo` seconds back.
void setModificationTime(const QString &databasePath, int secondsAgo) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {now, {now.tv_sec - secondsAgo, now.tv_nsec}};
    ::utimensat(AT_FDCWD, QFile::encodeName(databasePath).constData(), times, 0);
}

// The time of one copy of `source` into `folder` by one way of copying, the target's removal
// not timed; none when the file systems do not offer that way.
std::optional<double> copyMs(const QString &source, const QString &folder,
                             filecopy::Method method) {
    const QString target = folder + QStringLiteral("/copy");
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::optional<double> spent;
    if (from >= 0 && to >= 0) {
        std::optional<filecopy::Method> used;
        const Cost copied = cost([&] {
            used = filecopy::copy(from, to, QFileInfo(source).size(), {unsigned(method)}).method;
        });
        if (used == method)
            spent = copied.wallMs;
    }
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    QFile::remove(target);
    return spent;
}

// Each way of copying the library's file, within one file system: the tmpfs of /dev/shm and
// the disk of the temporary folder.
void measureCopyMethods(const QString &databasePath, const QString &label, const QDir &work) {
    const std::pair<const char *, filecopy::Method> methods[] = {
        {"reflink", filecopy::Method::reflink},
        {"copy_file_range", filecopy::Method::copyFileRange},
        {"read_write", filecopy::Method::readWrite}};
    QTemporaryDir shm(QStringLiteral("/dev/shm/ledebench-XXXXXX"));
    const std::pair<QString, QString> places[] = {{QStringLiteral("tmpfs"), shm.path()},
                                                  {QStringLiteral("disk"), work.path()}};
    for (const auto &[place, folder] : places) {
        if (folder.isEmpty())
            continue;
        const QString source = folder + QStringLiteral("/source.sqlite");
        if (!QFile::exists(source) && !QFile::copy(databasePath, source)) {
            note(QStringLiteral("cannot place the library on %1").arg(place));
            continue;
        }
        for (const auto &[name, method] : methods) {
            QList<double> times;
            for (int round = 0; round < 5; ++round) {
                if (const auto spent = copyMs(source, folder, method))
                    times.append(*spent);
            }
            if (times.isEmpty())
                note(QStringLiteral("%1 is not offered on %2").arg(QLatin1String(name), place));
            else
                print(QStringLiteral("copy_%1_ms_%2_%3").arg(QLatin1String(name), place, label),
                      median(times));
        }
        QFile::remove(source);
    }
}

// Where Bear keeps its database below a home folder.
const QString bearDatabaseBelowHome = QStringLiteral(
    "/Library/Group Containers/9K33E3U3T4.net.shinyfrog.bear/Application Data/database.sqlite");

// A library of `notes` notes below its own home folder in the cache, generated when missing.
struct CachedLibrary {
    QString home;
    QString databasePath;
    int stories = 0;
};

std::optional<CachedLibrary> cachedLibrary(int notes, const QString &label,
                                           const QString &language = {}) {
    const QString home =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-libraries/") + label;
    CachedLibrary library{QDir::cleanPath(home), QDir::cleanPath(home + bearDatabaseBelowHome), 0};
    QFile made(library.home + QStringLiteral("/generated"));
    if (!made.open(QIODevice::ReadOnly)) {
        QDir().mkpath(QFileInfo(library.databasePath).absolutePath());
        // Written by a child process, so that the generator's memory counts nowhere.
        QProcess generator;
        QStringList arguments{QStringLiteral("generate"), QString::number(notes),
                              library.databasePath};
        if (!language.isEmpty())
            arguments.append(language);
        generator.start(QCoreApplication::applicationFilePath(), arguments);
        if (!generator.waitForFinished(-1) || generator.exitCode() != 0)
            return std::nullopt;
        if (!made.open(QIODevice::WriteOnly) || made.write(generator.readAllStandardOutput()) < 0)
            return std::nullopt;
        made.close();
        if (!made.open(QIODevice::ReadOnly))
            return std::nullopt;
    }
    const QList<QByteArray> generated = made.readAll().trimmed().split(' ');
    library.stories = generated.value(0).toInt();
    print(QStringLiteral("library_mb_%1").arg(label),
          generated.value(1).toDouble() / (1024.0 * 1024.0));
    return library;
}

// One run of the command line with `arguments` in a fresh process, its output thrown away.
// Gives no value when it fails.
std::optional<Cost> commandLineRun(const CachedLibrary &library, const QString &temporary,
                                   const QStringList &arguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), library.home);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    const Cost spent = cost(
        [&] {
            child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ledeboard"),
                        arguments);
            child.waitForFinished(-1);
        },
        childrenCpuMs);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return spent;
}

// A first read in a fresh process: the command line listing the stories as JSON.
std::optional<Cost> commandLineCost(const CachedLibrary &library, const QString &temporary) {
    return commandLineRun(library, temporary, {QStringLiteral("list"), QStringLiteral("--json")});
}

// A search by a fresh process: the command line listing the stories that hold `query`; the
// medians of `rounds` after one untimed. Gives no value when it fails.
std::optional<Cost> listQueryCost(const CachedLibrary &library, const QString &query,
                                  const QString &temporary, int rounds) {
    QList<Cost> costs;
    for (int round = 0; round <= rounds; ++round) {
        const std::optional<Cost> spent = commandLineRun(
            library, temporary, {QStringLiteral("list"), QStringLiteral("--query"), query});
        if (!spent)
            return std::nullopt;
        if (round > 0)
            costs.append(*spent);
    }
    return Cost{median(walls(costs)), median(cpus(costs))};
}

// The peak resident memory of a fresh process that read the library.
double loadedPeakMb(const CachedLibrary &library) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("load"), library.databasePath});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The numbers ledeboard-bench-show printed on its line, run with `arguments` (under xvfb-run
// with an X server of its own when `display`, else on the offscreen platform); none when it
// failed.
std::optional<QList<double>> showFigures(const QStringList &arguments, bool display) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       display ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    // A private runtime folder where the session has none, as the toolkit wants one.
    static const QTemporaryDir runtime(QDir::tempPath() +
                                       QStringLiteral("/ledeboard-runtime-XXXXXX"));
    if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")) && runtime.isValid())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString show =
        QCoreApplication::applicationDirPath() + QStringLiteral("/ledeboard-bench-show");
    if (display)
        child.start(QStringLiteral("xvfb-run"),
                    QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                QStringLiteral("-screen 0 1280x1024x24"), show} +
                        arguments);
    else
        child.start(show, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return std::nullopt;
    QList<double> values;
    for (const QByteArray &field : child.readAllStandardOutput().simplified().split(' ')) {
        bool ok = false;
        values.append(field.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return values;
}

// Why the figures that need an X server with a tray cannot be had here; empty when they can.
QString trayUnavailable() {
    for (const char *tool : {"xvfb-run", "jwm", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
    }
    return QString();
}

// The longest the GUI thread was kept busy while a read after Bear's write reached the popover
// shown, in a process of its own each round: the median of `rounds` rounds.
std::optional<double> refreshBlockMs(const CachedLibrary &library, int rounds) {
    QList<double> blocked;
    for (int round = 0; round < rounds; ++round) {
        const auto figures = showFigures({QStringLiteral("refresh"), library.databasePath}, false);
        if (!figures || figures->size() != 1)
            return std::nullopt;
        blocked.append(figures->first());
    }
    return median(blocked);
}

// The popover's showings in a fresh tray application whose icon is docked in jwm's tray under
// Xvfb, from the call a click on the icon makes to the first frame swapped (wall-clock, and the
// processor time of all the process's threads): the first showing after launch (which makes the
// QML engine, the scene and the graphics stack), the median of `rounds` processes, and each later
// showing, the median of `later` per process.
struct PopoverShows {
    Cost first;
    Cost later;
};

std::optional<PopoverShows> popoverShows(const CachedLibrary &library, int rounds) {
    constexpr int later = 5;
    QList<Cost> firsts;
    QList<Cost> laters;
    for (int round = 0; round < rounds; ++round) {
        const auto figures = showFigures(
            {QStringLiteral("shows"), library.databasePath, QString::number(later)}, true);
        if (!figures || figures->size() != 2 * (later + 1))
            return std::nullopt;
        for (qsizetype showing = 0; showing <= later; ++showing)
            (showing ? laters : firsts)
                .append(Cost{figures->at(2 * showing), figures->at(2 * showing + 1)});
    }
    return PopoverShows{{median(walls(firsts)), median(cpus(firsts))},
                        {median(walls(laters)), median(cpus(laters))}};
}

void measurePopoverShows(const CachedLibrary &library, const QString &label, int rounds) {
    if (const QString missing = trayUnavailable(); !missing.isEmpty()) {
        note(QStringLiteral("%1: the popover's showings skipped: %2").arg(label, missing));
        return;
    }
    if (const auto shows = popoverShows(library, rounds)) {
        print(QStringLiteral("popover_first_show_ms_%1").arg(label), shows->first.wallMs);
        print(QStringLiteral("popover_first_show_cpu_ms_%1").arg(label), shows->first.cpuMs);
        print(QStringLiteral("popover_show_ms_%1").arg(label), shows->later.wallMs);
        print(QStringLiteral("popover_show_cpu_ms_%1").arg(label), shows->later.cpuMs);
    } else
        note(QStringLiteral("%1: the popover could not be shown").arg(label));
}

// The tray program (`ledeboard --demo`, the sample library) under Xvfb with jwm's tray: its
// resident memory (VmRSS) once it listed the stories and its icon is docked, after the popover
// was opened from the icon once, and after the closed popover was given back; the medians of
// `rounds` fresh programs.
void measureTrayMemory(int rounds) {
    if (const QString missing = trayUnavailable(); !missing.isEmpty()) {
        note(QStringLiteral("the tray program's memory skipped: %1").arg(missing));
        return;
    }
    QList<double> idle;
    QList<double> shown;
    QList<double> released;
    for (int round = 0; round < rounds; ++round) {
        const auto figures =
            showFigures({QStringLiteral("memory"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/ledeboard")},
                        true);
        if (!figures || figures->size() != 3) {
            note(QStringLiteral("the tray program's memory could not be measured"));
            return;
        }
        idle.append(figures->at(0));
        shown.append(figures->at(1));
        released.append(figures->at(2));
    }
    note(QStringLiteral("the tray program on the sample library under Xvfb: VmRSS with only its "
                        "icon, after one popover, after the closed popover was given back"));
    print(QStringLiteral("idle_rss_mb"), median(idle));
    print(QStringLiteral("popover_rss_mb"), median(shown));
    print(QStringLiteral("popover_released_rss_mb"), median(released));
}

bool measureSize(int notes, const QString &label, int rounds, const QDir &work) {
    const std::optional<CachedLibrary> library = cachedLibrary(notes, label);
    if (!library) {
        note(QStringLiteral("could not generate the %1 library").arg(label));
        return false;
    }
    const QString databasePath = library->databasePath;
    BearDatabase::setDatabasePath(databasePath);
    LedeboardModel &model = LedeboardModel::shared();
    const QString scratch = work.filePath(QStringLiteral("reference-copy"));
    // One untimed round of each first, so that every timed round finds the files in the page
    // cache.
    model.refresh();
    if (!referenceCost(databasePath, scratch) || !commandLineCost(*library, work.path())) {
        note(QStringLiteral("the reference commands (cp, sqlite3) or ledeboard list failed"));
        return false;
    }
    QList<Cost> colds;
    QList<Cost> coldReferences;
    QList<Cost> refreshes;
    QList<Cost> references;
    for (int round = 0; round < rounds; ++round) {
        colds.append(commandLineCost(*library, work.path()).value_or(Cost{}));
        coldReferences.append(referenceCost(databasePath, scratch).value_or(Cost{}));
        // Bear wrote: the refresh reads the library again.
        setModificationTime(databasePath, 0);
        refreshes.append(cost([&] { model.refresh(); }));
        references.append(referenceCost(databasePath, scratch).value_or(Cost{}));
    }
    const qsizetype listed = model.notes().size();
    print(QStringLiteral("stories_%1").arg(label), listed);
    if (listed != library->stories)
        note(QStringLiteral("the model listed %1 stories, the generator wrote %2")
                 .arg(listed)
                 .arg(library->stories));
    const double cold = median(walls(colds));
    const double coldReference = median(walls(coldReferences));
    print(QStringLiteral("list_json_ms_%1").arg(label), cold);
    print(QStringLiteral("reference_ms_%1").arg(label), coldReference);
    print(QStringLiteral("refresh_cold_ratio_%1").arg(label), cold / coldReference);
    print(QStringLiteral("refresh_cold_cpu_ratio_%1").arg(label),
          median(cpus(colds)) / median(cpus(coldReferences)));
    const double refresh = median(walls(refreshes));
    const double reference = median(walls(references));
    print(QStringLiteral("refresh_changed_ms_%1").arg(label), refresh);
    print(QStringLiteral("refresh_changed_ratio_%1").arg(label), refresh / reference);
    print(QStringLiteral("refresh_changed_cpu_ratio_%1").arg(label),
          median(cpus(refreshes)) / median(cpus(references)));

    // A library that nobody wrote to since the last read: what the GUI thread spends when a
    // dashboard asks for a refresh.
    setModificationTime(databasePath, 60);
    model.refresh();
    QList<Cost> unchanged;
    for (int round = 0; round < rounds; ++round)
        unchanged.append(cost([&] { model.requestRefresh(); }));
    print(QStringLiteral("refresh_unchanged_ms_%1").arg(label), median(walls(unchanged)));

    // Bear wrote again, twice; the reading thread reads and indexes each time, the second time
    // after a read that patched the list it indexed the first time; then the user types.
    setModificationTime(databasePath, 30);
    readAndIndex(model);
    setModificationTime(databasePath, 0);
    if (const auto indexing = readAndIndex(model))
        print(QStringLiteral("search_index_ms_%1").arg(label), *indexing);
    else
        note(QStringLiteral("%1: the stories were not indexed; typing reads the texts").arg(label));
    measureTyping(model, label);
    measurePopoverShows(*library, label, rounds);
    if (const auto blocked = refreshBlockMs(*library, rounds))
        print(QStringLiteral("refresh_gui_block_ms_%1").arg(label), *blocked);
    else
        note(QStringLiteral("%1: the popover could not be shown").arg(label));
    print(QStringLiteral("peak_rss_mb_%1").arg(label), loadedPeakMb(*library));
    if (notes == 20000)
        measureCopyMethods(databasePath, label, work);
    return true;
}

// Searches of the English library of 20,000 notes and of the one of mixed scripts as large: the
// command line's search in a fresh process, and typing in the dashboard's model.
bool measureMixedScripts(int rounds, const QDir &work) {
    const std::optional<CachedLibrary> english = cachedLibrary(20000, QStringLiteral("20k"));
    const std::optional<CachedLibrary> mixed =
        cachedLibrary(20000, QStringLiteral("intl"), QStringLiteral("intl"));
    if (!english || !mixed) {
        note(QStringLiteral("could not generate the libraries"));
        return false;
    }
    const std::optional<Cost> englishQuery =
        listQueryCost(*english, englishTypedQuery.toLower(), work.path(), rounds);
    const std::optional<Cost> mixedQuery =
        listQueryCost(*mixed, mixedScriptQueries.first(), work.path(), rounds);
    if (!englishQuery || !mixedQuery) {
        note(QStringLiteral("ledeboard list --query failed"));
        return false;
    }
    note(QStringLiteral("list --query \"%1\" over the English library, \"%2\" over the one of "
                        "mixed scripts")
             .arg(englishTypedQuery.toLower(), mixedScriptQueries.first()));
    print(QStringLiteral("list_query_ms"), englishQuery->wallMs);
    print(QStringLiteral("list_query_ms_intl"), mixedQuery->wallMs);
    print(QStringLiteral("list_query_ratio_intl"), mixedQuery->wallMs / englishQuery->wallMs);
    print(QStringLiteral("list_query_cpu_ms"), englishQuery->cpuMs);
    print(QStringLiteral("list_query_cpu_ms_intl"), mixedQuery->cpuMs);
    print(QStringLiteral("list_query_cpu_ratio_intl"), mixedQuery->cpuMs / englishQuery->cpuMs);
    BearDatabase::setDatabasePath(mixed->databasePath);
    LedeboardModel model;
    if (const auto indexing = readAndIndex(model))
        print(QStringLiteral("search_index_ms_intl"), *indexing);
    else
        note(QStringLiteral("intl: the stories were not indexed; typing reads the texts"));
    print(QStringLiteral("stories_intl"), model.notes().size());
    measureTyping(model, QStringLiteral("intl"), false, mixedScriptQueries);
    return true;
}

int generate(const QStringList &arguments) {
    bool ok = false;
    const int notes = arguments.value(0).toInt(&ok);
    const bool mixed = arguments.value(2) == u"intl";
    if (!ok || notes <= 0 || arguments.size() < 2 || arguments.size() > 3 ||
        (arguments.size() == 3 && !mixed)) {
        std::fputs("usage: ledeboard-bench generate N PATH [intl]\n", stderr);
        return 2;
    }
    const bench::GeneratedLibrary library = bench::generateLibrary(
        arguments.at(1),
        {notes, 2001, mixed ? bench::Language::mixedScripts : bench::Language::english});
    if (!library.ok) {
        std::fputs("ledeboard-bench: could not write the library\n", stderr);
        return 1;
    }
    std::printf("%d %lld\n", library.stories, static_cast<long long>(library.bytes));
    return 0;
}

int load(const QStringList &arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: ledeboard-bench load PATH\n", stderr);
        return 2;
    }
    BearDatabase::setDatabasePath(arguments.at(0));
    LedeboardModel model;
    const bool indexed = readAndIndex(model).has_value();
    std::printf("%.1f\n", !indexed || model.notes().isEmpty() ? -1.0 : peakResidentMb());
    return 0;
}

int typing(const QStringList &arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: ledeboard-bench typing PATH\n", stderr);
        return 2;
    }
    BearDatabase::setDatabasePath(arguments.at(0));
    LedeboardModel model;
    if (const auto indexing = readAndIndex(model))
        note(QStringLiteral("indexed %1 ms after the list came").arg(*indexing));
    measureTyping(model, QStringLiteral("each"), true);
    return 0;
}

// Only the read after a change, alternated with the reference, on the library at PATH.
int changed(const QStringList &arguments) {
    bool ok = false;
    const int rounds = arguments.value(1, QStringLiteral("7")).toInt(&ok);
    if (arguments.isEmpty() || !ok || rounds <= 0) {
        std::fputs("usage: ledeboard-bench changed PATH [ROUNDS]\n", stderr);
        return 2;
    }
    const QString databasePath = arguments.at(0);
    BearDatabase::setDatabasePath(databasePath);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/ledeboard-bench-XXXXXX"));
    const QString scratch = QDir(work.path()).filePath(QStringLiteral("reference-copy"));
    LedeboardModel model;
    model.refresh();
    QList<Cost> refreshes;
    QList<Cost> references;
    for (int round = 0; round < rounds; ++round) {
        setModificationTime(databasePath, round % 2 ? 0 : 30);
        refreshes.append(cost([&] { model.refresh(); }));
        references.append(referenceCost(databasePath, scratch).value_or(Cost{}));
    }
    const double refresh = median(walls(refreshes));
    print(QStringLiteral("refresh_changed_ms"), refresh);
    print(QStringLiteral("reference_ms"), median(walls(references)));
    print(QStringLiteral("refresh_changed_ratio"), refresh / median(walls(references)));
    print(QStringLiteral("refresh_changed_cpu_ratio"),
          median(cpus(refreshes)) / median(cpus(references)));
    return 0;
}

// Only the index after a read that patched the list indexed before, on the library at PATH.
int index(const QStringList &arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: ledeboard-bench index PATH\n", stderr);
        return 2;
    }
    BearDatabase::setDatabasePath(arguments.at(0));
    LedeboardModel model;
    setModificationTime(arguments.at(0), 30);
    const std::optional<double> whole = readAndIndex(model);
    setModificationTime(arguments.at(0), 0);
    const std::optional<double> patched = readAndIndex(model);
    if (!whole || !patched)
        return 1;
    print(QStringLiteral("search_index_whole_ms"), *whole);
    print(QStringLiteral("search_index_ms"), *patched);
    return 0;
}

// Only the tray program's memory and the popover's showings at each size.
int trayFigures() {
    measureTrayMemory(3);
    for (const auto &[notes, label] : {std::pair{20000, "20k"}, {50000, "50k"}, {100000, "100k"}}) {
        const std::optional<CachedLibrary> library =
            cachedLibrary(notes, QString::fromLatin1(label));
        if (!library) {
            note(QStringLiteral("could not generate the %1 library").arg(QLatin1String(label)));
            return 1;
        }
        measurePopoverShows(*library, QString::fromLatin1(label), 3);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == u"generate")
        return generate(arguments.mid(1));
    if (arguments.value(0) == u"load")
        return load(arguments.mid(1));
    if (arguments.value(0) == u"typing")
        return typing(arguments.mid(1));
    if (arguments.value(0) == u"changed")
        return changed(arguments.mid(1));
    if (arguments.value(0) == u"index")
        return index(arguments.mid(1));
    const bool onlyMixedScripts = arguments.value(0) == u"intl";
    if (arguments.value(0) == u"tray")
        return trayFigures();

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/ledeboard-bench-XXXXXX"));
    if (!work.isValid()) {
        note(QStringLiteral("cannot create a working folder"));
        return 1;
    }
    note(QStringLiteral("medians of timed rounds, alternated with the reference (cp + sqlite3); "
                        "refresh_cold_ratio = list_json_ms / reference_ms; *_cpu_* are processor "
                        "times (user + system), *_ms wall-clock times"));
    const QDir dir(work.path());
    if (onlyMixedScripts)
        return measureMixedScripts(5, dir) ? 0 : 1;
    measureTrayMemory(3);
    const bool ok = measureSize(20000, QStringLiteral("20k"), 5, dir) &&
                    measureSize(50000, QStringLiteral("50k"), 3, dir) &&
                    measureSize(100000, QStringLiteral("100k"), 3, dir) &&
                    measureMixedScripts(5, dir);
    return ok ? 0 : 1;
}
