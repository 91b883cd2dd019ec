// ledeboard-bench: how long a refresh takes on large Bear libraries compared with copying the
// same files and running the stories query in the sqlite3 shell, how long one dashboard redraw
// takes while a query is typed, the memory held after loading a large library, and how long
// each way of copying the library takes on tmpfs and on the disk.
//
//   ledeboard-bench                      run every measurement, printing name=value lines
//   ledeboard-bench generate N PATH      write a Bear-shaped library of N notes at PATH

#include "LibraryGenerator.h"

#include "data/BearDatabase.h"
#include "data/FileCopy.h"
#include "data/LedeboardModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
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
// searching, the search results, each status tab's count and the header's in-progress count.
qsizetype redraw(const LedeboardModel &model) {
    qsizetype listed = model.isSearching() ? 1 : 0;
    listed += model.searchResults().size();
    for (Status status : allCases<Status>())
        listed += model.filteredNotes(status).size();
    listed += model.filteredNotes(Status::inProgress).size();
    return listed;
}

void measureTyping(LedeboardModel &model) {
    const QString typed = QStringLiteral("Parliament vote");
    constexpr int passes = 3;
    QList<Cost> costs;
    qsizetype listed = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            costs.append(cost([&] {
                model.setQuery(typed.left(length));
                listed += redraw(model);
            }));
        }
    }
    model.setQuery(QString());
    const QList<double> keystrokes = walls(costs);
    const QList<double> keystrokesCpu = cpus(costs);
    const auto worst = std::max_element(keystrokes.begin(), keystrokes.end());
    const qsizetype worstIndex = worst - keystrokes.begin();
    note(QStringLiteral("keystroke_ms is the worst of %1 keystrokes (\"%2\" typed %3 times, "
                        "the first time right after a refresh), at \"%4\" of pass %5; "
                        "%6 stories listed in all")
             .arg(keystrokes.size())
             .arg(typed)
             .arg(passes)
             .arg(typed.left(worstIndex % typed.size() + 1))
             .arg(worstIndex / typed.size() + 1)
             .arg(listed));
    print(QStringLiteral("keystroke_ms"), *worst);
    print(QStringLiteral("keystroke_mean_ms"),
          std::accumulate(keystrokes.begin(), keystrokes.end(), 0.0) /
              static_cast<double>(keystrokes.size()));
    // Without the first keystroke after the refresh, which prepares the search of a new list.
    print(QStringLiteral("keystroke_after_first_worst_ms"),
          *std::max_element(keystrokes.begin() + 1, keystrokes.end()));
    print(QStringLiteral("keystroke_cpu_ms"),
          *std::max_element(keystrokesCpu.begin(), keystrokesCpu.end()));
    print(QStringLiteral("keystroke_after_first_worst_cpu_ms"),
          *std::max_element(keystrokesCpu.begin() + 1, keystrokesCpu.end()));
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

bool measureSize(int notes, const QString &label, int rounds, const QDir &work) {
    const QString folder = work.filePath(label);
    QDir().mkpath(folder);
    const QString databasePath = folder + QStringLiteral("/database.sqlite");

    // Written by a child process, so that the generator's memory does not count here.
    QProcess generator;
    generator.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("generate"), QString::number(notes), databasePath});
    if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
        note(QStringLiteral("could not generate the %1 library").arg(label));
        return false;
    }
    const QList<QByteArray> generated = generator.readAllStandardOutput().trimmed().split(' ');
    const int expectedStories = generated.value(0).toInt();
    print(QStringLiteral("library_mb_%1").arg(label),
          generated.value(1).toDouble() / (1024.0 * 1024.0));

    BearDatabase::setDatabasePath(databasePath);
    LedeboardModel &model = LedeboardModel::shared();
    const QString scratch = work.filePath(QStringLiteral("reference-copy"));
    // One untimed round first, so that every timed round finds the files in the page cache.
    model.refresh();
    if (!referenceCost(databasePath, scratch)) {
        note(QStringLiteral("the reference commands (cp, sqlite3) failed"));
        return false;
    }
    QList<Cost> refreshes;
    QList<Cost> references;
    QList<Cost> copies;
    for (int round = 0; round < rounds; ++round) {
        // Bear wrote: the refresh reads the library again.
        setModificationTime(databasePath, 0);
        refreshes.append(cost([&] { model.refresh(); }));
        references.append(referenceCost(databasePath, scratch).value_or(Cost{}));
        copies.append(cost([] { BearDatabase::makeTemporaryCopy(); }));
    }
    const qsizetype listed = model.notes().size();
    print(QStringLiteral("stories_%1").arg(label), listed);
    if (listed != expectedStories)
        note(QStringLiteral("the model listed %1 stories, the generator wrote %2")
                 .arg(listed)
                 .arg(expectedStories));
    const double refresh = median(walls(refreshes));
    const double reference = median(walls(references));
    print(QStringLiteral("refresh_ms_%1").arg(label), refresh);
    print(QStringLiteral("reference_ms_%1").arg(label), reference);
    print(QStringLiteral("refresh_ratio_%1").arg(label), refresh / reference);
    const double refreshCpu = median(cpus(refreshes));
    const double referenceCpu = median(cpus(references));
    print(QStringLiteral("refresh_cpu_ms_%1").arg(label), refreshCpu);
    print(QStringLiteral("reference_cpu_ms_%1").arg(label), referenceCpu);
    print(QStringLiteral("refresh_cpu_ratio_%1").arg(label), refreshCpu / referenceCpu);
    // The share of a refresh spent copying the files into the private folder and removing them.
    print(QStringLiteral("copy_ms_%1").arg(label), median(walls(copies)));

    // A library that nobody wrote to since the last read.
    setModificationTime(databasePath, 60);
    model.refresh();
    QList<Cost> unchanged;
    for (int round = 0; round < rounds; ++round)
        unchanged.append(cost([&] { model.refresh(); }));
    print(QStringLiteral("refresh_unchanged_ms_%1").arg(label), median(walls(unchanged)));

    if (notes == 20000) {
        measureCopyMethods(databasePath, label, work);
        print(QStringLiteral("peak_rss_mb"), peakResidentMb());
        measureTyping(model);
    }
    QDir(folder).removeRecursively();
    return true;
}

int generate(const QStringList &arguments) {
    bool ok = false;
    const int notes = arguments.value(0).toInt(&ok);
    if (!ok || notes <= 0 || arguments.size() != 2) {
        std::fputs("usage: ledeboard-bench generate N PATH\n", stderr);
        return 2;
    }
    const bench::GeneratedLibrary library = bench::generateLibrary(arguments.at(1), {notes, 2001});
    if (!library.ok) {
        std::fputs("ledeboard-bench: could not write the library\n", stderr);
        return 1;
    }
    std::printf("%d %lld\n", library.stories, static_cast<long long>(library.bytes));
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == u"generate")
        return generate(arguments.mid(1));

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/ledeboard-bench-XXXXXX"));
    if (!work.isValid()) {
        note(QStringLiteral("cannot create a working folder"));
        return 1;
    }
    note(QStringLiteral("medians of timed rounds; refresh_ratio = refresh_ms / reference_ms; "
                        "*_cpu_* are processor times (user + system), *_ms wall-clock times"));
    const QDir dir(work.path());
    const bool ok = measureSize(1000, QStringLiteral("1k"), 9, dir) &&
                    measureSize(20000, QStringLiteral("20k"), 5, dir) &&
                    measureSize(50000, QStringLiteral("50k"), 3, dir);
    return ok ? 0 : 1;
}
