/*
 * Reads a whole file into memory, or only tests that it could be read, within a size limit set per
 * kind of file. Both public calls go through pruefenUndLesen, which exists once for Unix and once
 * for other systems and sends resource paths to ressourceLesen. The checks run from cheap to
 * costly: open, kind of file, size, then content. A failure gives an empty optional and one
 * finished German sentence, built by satz from the kind's name, the path and the cause.
 */
#include "base/Dateilesen.h"

#include "base/Fehlertexte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct Art {
    Dateiart art;
    const char* name; // subject of the sentences
    // Largest accepted size in bytes; a file of exactly this size still passes, one byte more is
    // refused.
    qint64 grenze;
};

constexpr qint64 KB = 1024;
constexpr qint64 MB = 1024 * KB;

// A filter is a few hundred bytes, a project a few kilobytes, a
// configuration file a few lines; statements run to many thousand rows.
const Art kArten[] = {
    {Dateiart::Filter, "Die Filterdatei", 64 * KB},
    {Dateiart::Berichtsprojekt, "Das Berichtsprojekt", 4 * MB},
    {Dateiart::Konfiguration, "Die Konfigurationsdatei", 1 * MB},
    {Dateiart::Importdatei, "Die Importdatei", 200 * MB},
    {Dateiart::Bild, "Das Bild", 100 * MB},
    // A help text of many pages with a few pictures stays far below this.
    {Dateiart::Hilfetext, "Der Hilfetext", 16 * MB},
    // Debian's copyright files run to a few hundred kilobytes.
    {Dateiart::Lizenztext, "Der Lizenztext", 4 * MB},
};

// A kind without a row in the table falls back to the first one, the filter, which has the
// smallest limit.
const Art& art(Dateiart a) {
    for (const Art& x : kArten)
        if (x.art == a)
            return x;
    return kArten[0];
}

// Whole megabytes are shown as MB, everything else as KB rounded down: 4194304 gives "4 MB", 65536
// gives "64 KB", 1572864 gives "1536 KB".
QString groesse(qint64 bytes) {
    if (bytes >= MB && bytes % MB == 0)
        return QStringLiteral("%1 MB").arg(bytes / MB);
    return QStringLiteral("%1 KB").arg(bytes / KB);
}

QString satz(Dateiart a, const QString& pfad, const QString& aussage) {
    // All three values go into one arg() call, which replaces them in a single pass; a path that
    // itself contains "%3" therefore stays as it is.
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromUtf8(art(a).name), QDir::toNativeSeparators(pfad), aussage);
}

QString zuGross(Dateiart a, const QString& pfad) {
    return satz(
        a, pfad,
        QStringLiteral("ist größer als %1 und wird nicht gelesen.").arg(groesse(art(a).grenze)));
}

QString nichtGeoeffnet(Dateiart a, const QString& pfad, int fehlernummer) {
    return satz(
        a, pfad,
        QStringLiteral("kann nicht geöffnet werden: %1.").arg(BetriebssystemUrsache(fehlernummer)));
}

QString nichtGelesen(Dateiart a, const QString& pfad, int fehlernummer) {
    return satz(
        a, pfad,
        QStringLiteral("kann nicht gelesen werden: %1.").arg(BetriebssystemUrsache(fehlernummer)));
}

// Callers may pass null when they need no text. It is called on failures only, so after a success
// the caller's string keeps its old content.
void setzen(QString* fehler, const QString& text) {
    if (fehler)
        *fehler = text;
}

// Qt's resources (":/...") live in the program itself and are as large as
// it built them.
std::optional<QByteArray> ressourceLesen(const QString& pfad, Dateiart a, bool lesen,
                                         QString* fehler) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        // A resource has no errno to report, so every failed open is worded as a missing file.
        setzen(fehler, nichtGeoeffnet(a, pfad, ENOENT));
        return std::nullopt;
    }
    if (f.size() > art(a).grenze) {
        setzen(fehler, zuGross(a, pfad));
        return std::nullopt;
    }
    return lesen ? f.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX

// Owns one descriptor and closes it on every return path of the reader. A failed open may be
// stored too, as the destructor skips negative values. Copying is forbidden because two owners
// would close the same number twice.
class Deskriptor {
public:
    explicit Deskriptor(int fd) : fd_(fd) {}
    ~Deskriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// With lesen false it stops after the checks and returns an empty array, which still counts as
// success. An empty file gives the same result, so callers must test the optional and not the
// array's length.
std::optional<QByteArray> pruefenUndLesen(const QString& pfad, Dateiart a, bool lesen,
                                          QString* fehler) {
    if (pfad.startsWith(QLatin1Char(':')))
        return ressourceLesen(pfad, a, lesen, fehler);
    const QByteArray name = QFile::encodeName(pfad);
    if (pfad.isEmpty()) {
        setzen(fehler, nichtGeoeffnet(a, pfad, ENOENT));
        return std::nullopt;
    }
    // Without O_NONBLOCK opening a named pipe would wait for a writer.
    Deskriptor d(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (d.fd() < 0) {
        setzen(fehler, nichtGeoeffnet(a, pfad, errno));
        return std::nullopt;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so that the file examined is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(d.fd(), &st) != 0) {
        setzen(fehler, nichtGelesen(a, pfad, errno));
        return std::nullopt;
    }
    // Folders and devices can be opened read-only as well, and their reported size says nothing
    // useful about the content; they are turned away before the size check.
    if (!S_ISREG(st.st_mode)) {
        const char* was = S_ISDIR(st.st_mode)                          ? "ein Ordner"
                          : S_ISFIFO(st.st_mode)                       ? "eine Pipe"
                          : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "ein Gerät"
                          : S_ISSOCK(st.st_mode)                       ? "ein Socket"
                                                                       : "etwas anderes";
        setzen(fehler, satz(a, pfad,
                            QStringLiteral("ist keine gewöhnliche Datei, sondern %1, und wird "
                                           "nicht gelesen.")
                                .arg(QString::fromUtf8(was))));
        return std::nullopt;
    }
    const qint64 grenze = art(a).grenze;
    if (st.st_size > grenze) {
        setzen(fehler, zuGross(a, pfad));
        return std::nullopt;
    }
    if (!lesen)
        return QByteArray();
    // A plain file does not block; reading normally again all the same.
    const int flags = ::fcntl(d.fd(), F_GETFL);
    if (flags >= 0)
        ::fcntl(d.fd(), F_SETFL, flags & ~O_NONBLOCK);
    // The file may grow while it is read: never more than one byte past the
    // limit.
    QByteArray bytes;
    // The spare byte lets an unchanged file fit without growing the buffer: 10 bytes get a buffer
    // of 11, the first read fills 10 and the next one finds the end.
    bytes.resize(static_cast<qsizetype>(qMin<qint64>(st.st_size, grenze) + 1));
    qint64 gelesen = 0;
    for (;;) {
        if (gelesen == bytes.size()) {
            // A full buffer larger than the limit proves the file too big. Otherwise it doubles,
            // capped at one byte over: for a filter at most 65537.
            if (bytes.size() > grenze)
                break;
            bytes.resize(static_cast<qsizetype>(qMin<qint64>(bytes.size() * 2, grenze + 1)));
        }
        const ssize_t n =
            ::read(d.fd(), bytes.data() + gelesen, static_cast<size_t>(bytes.size() - gelesen));
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so the same position is
            // simply read again.
            if (errno == EINTR)
                continue;
            setzen(fehler, nichtGelesen(a, pfad, errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        // A read may deliver less than asked for; only a result of 0 marks the end.
        gelesen += n;
    }
    // Checked again because the size taken before reading may be out of date by now.
    if (gelesen > grenze) {
        setzen(fehler, zuGross(a, pfad));
        return std::nullopt;
    }
    bytes.resize(static_cast<qsizetype>(gelesen));
    return bytes;
}

#else

// Variant without descriptors: kind and size are checked by path before opening, and causes come
// from Qt's error text instead of errno.
std::optional<QByteArray> pruefenUndLesen(const QString& pfad, Dateiart a, bool lesen,
                                          QString* fehler) {
    if (pfad.startsWith(QLatin1Char(':')))
        return ressourceLesen(pfad, a, lesen, fehler);
    const QFileInfo info(pfad);
    if (!info.exists()) {
        setzen(fehler, nichtGeoeffnet(a, pfad, ENOENT));
        return std::nullopt;
    }
    if (!info.isFile()) {
        setzen(fehler, satz(a, pfad,
                            QStringLiteral("ist keine gewöhnliche Datei und wird nicht "
                                           "gelesen.")));
        return std::nullopt;
    }
    const qint64 grenze = art(a).grenze;
    if (info.size() > grenze) {
        setzen(fehler, zuGross(a, pfad));
        return std::nullopt;
    }
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        setzen(fehler, satz(a, pfad,
                            QStringLiteral("kann nicht geöffnet werden: %1.")
                                .arg(BetriebssystemUrsacheAusText(f.errorString()))));
        return std::nullopt;
    }
    // Placed after the open, so that the mere test also notices a file that exists but may not be
    // opened.
    if (!lesen)
        return QByteArray();
    // Asking for one byte more than allowed reveals a file that has grown since the size check,
    // without loading all of it.
    const QByteArray bytes = f.read(grenze + 1);
    // A failed read can also return an empty or short array, so only the error state tells it from
    // a short file.
    if (f.error() != QFileDevice::NoError) {
        setzen(fehler, satz(a, pfad,
                            QStringLiteral("kann nicht gelesen werden: %1.")
                                .arg(BetriebssystemUrsacheAusText(f.errorString()))));
        return std::nullopt;
    }
    if (bytes.size() > grenze) {
        setzen(fehler, zuGross(a, pfad));
        return std::nullopt;
    }
    return bytes;
}

#endif

} // namespace

qint64 DateiHoechstgroesse(Dateiart a) {
    return art(a).grenze;
}

std::optional<QByteArray> DateiLesen(const QString& pfad, Dateiart a, QString* fehler) {
    return pruefenUndLesen(pfad, a, true, fehler);
}

// Opens the file and checks kind and size but reads no content, so a later DateiLesen can still
// fail.
bool DateiLesbar(const QString& pfad, Dateiart a, QString* fehler) {
    return pruefenUndLesen(pfad, a, false, fehler).has_value();
}
