#include "base/Zieldatei.h"

#include "base/Dateifehler.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kPuffer = 256 * 1024;

// The file a path finally names: symbolic links are followed (also when the
// last one points to a file that does not exist yet). errno on failure.
bool linksAufloesen(QByteArray& pfad) {
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        struct stat st {};
        if (::lstat(pfad.constData(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        QByteArray ziel(PATH_MAX, '\0');
        const ssize_t n =
            ::readlink(pfad.constData(), ziel.data(), static_cast<size_t>(ziel.size()));
        if (n < 0)
            return false;
        ziel.truncate(n);
        if (!ziel.startsWith('/')) {
            const qsizetype schnitt = pfad.lastIndexOf('/');
            ziel.prepend(schnitt < 0 ? QByteArray() : pfad.left(schnitt + 1));
        }
        pfad = ziel;
    }
    errno = ELOOP;
    return false;
}

mode_t neueDateiRechte() {
    // umask() can only be read by setting it.
    const mode_t maske = ::umask(022);
    ::umask(maske);
    return 0666 & ~maske;
}

QByteArray zufallsname() {
    return ".~tevano-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

} // namespace

Zieldatei::Zieldatei(const QString& datei) : datei_(datei) {}

Zieldatei::~Zieldatei() {
    verwerfen();
}

bool Zieldatei::fehler(int nummer) {
    if (fehlernummer_ == 0)
        fehlernummer_ = nummer ? nummer : EIO;
    return false;
}

QString Zieldatei::fehlertext() const {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.")
        .arg(QDir::toNativeSeparators(datei_), DateifehlerUrsache(fehlernummer_));
}

bool Zieldatei::oeffnen() {
    QByteArray pfad = QFile::encodeName(datei_);
    if (pfad.isEmpty())
        return fehler(ENOENT);
    if (!linksAufloesen(pfad))
        return fehler(errno);
    if (pfad.endsWith('/'))
        return fehler(EISDIR);
    const qsizetype schnitt = pfad.lastIndexOf('/');
    ordner_ = schnitt < 0 ? QByteArray(".") : schnitt == 0 ? QByteArray("/") : pfad.left(schnitt);
    name_ = schnitt < 0 ? pfad : pfad.mid(schnitt + 1);

    ordnerFd_ = ::open(ordner_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd_ < 0)
        return fehler(errno);
    const long nameMax = ::fpathconf(ordnerFd_, _PC_NAME_MAX);
    if (name_.size() > (nameMax > 0 ? nameMax : NAME_MAX))
        return fehler(ENAMETOOLONG);

    struct stat st {};
    if (::fstatat(ordnerFd_, name_.constData(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode))
            return fehler(EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe is written as it is: it cannot be replaced.
            art_ = Art::Direkt;
            fd_ = ::openat(ordnerFd_, name_.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0)
                return fehler(errno);
            return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
        // A file the user may not write is not replaced behind his back.
        if (::faccessat(ordnerFd_, name_.constData(), W_OK, AT_EACCESS) != 0)
            return fehler(errno);
        vorhanden_ = true;
    } else if (errno != ENOENT) {
        return fehler(errno);
    }

    // A folder without write permission is write-protected for this user.
    auto ordnerfehler = [this](int nummer) {
        return fehler(nummer == EACCES || nummer == EPERM ? EROFS : nummer);
    };
    const mode_t rechte = vorhanden_ ? (st.st_mode & 07777) : neueDateiRechte();
    fd_ = ::openat(ordnerFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, rechte);
    if (fd_ >= 0 && ::access("/proc/self/fd", X_OK) == 0) {
        art_ = Art::Unbenannt;
    } else {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return ordnerfehler(errno);
        }
        // No unnamed files here: a hidden one, removed on every failure.
        art_ = Art::Versteckt;
        for (int versuch = 0; versuch < 100 && fd_ < 0; ++versuch) {
            versteckt_ = zufallsname();
            fd_ = ::openat(ordnerFd_, versteckt_.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) {
                versteckt_.clear();
                return ordnerfehler(errno);
            }
        }
        if (fd_ < 0) {
            versteckt_.clear();
            return fehler(EEXIST);
        }
    }
    // O_TMPFILE honours the umask like any new file; the old file's bits
    // are set exactly.
    if (::fchmod(fd_, rechte) != 0)
        return fehler(errno);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Zieldatei::writeData(const char* daten, qint64 laenge) {
    if (fehlernummer_ != 0 || fd_ < 0)
        return -1;
    puffer_.append(daten, static_cast<qsizetype>(laenge));
    if (puffer_.size() >= kPuffer && !spuelen())
        return -1;
    return laenge;
}

bool Zieldatei::spuelen() {
    const char* p = puffer_.constData();
    qsizetype rest = puffer_.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(rest));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            puffer_.clear();
            return fehler(errno);
        }
        p += n;
        rest -= n;
    }
    // Keeps its memory for the next piece: a file of many pieces would
    // otherwise allocate and fault in the buffer anew each time.
    puffer_.resize(0);
    return true;
}

bool Zieldatei::platzieren() {
    if (art_ == Art::Direkt) {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || fehler(errno);
    }
    // Written out to the disk before the name points to it: a full disk
    // or a failing device shows here at the latest.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        return fehler(errno);

    if (art_ == Art::Unbenannt) {
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd_);
        auto verknuepfen = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, proc.constData(), ordnerFd_, name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        };
        // A new file gets its name directly: at no time is there a second one.
        if (!vorhanden_) {
            if (verknuepfen(name_)) {
                const int fd = fd_;
                fd_ = -1;
                if (::close(fd) != 0) {
                    const int nummer = errno;
                    ::unlinkat(ordnerFd_, name_.constData(), 0);
                    return fehler(nummer);
                }
                return true;
            }
            if (errno != EEXIST)
                return fehler(errno);
        }
        // Replacing takes a name for the moment of the rename.
        for (int versuch = 0; versuch < 100 && versteckt_.isEmpty(); ++versuch) {
            const QByteArray name = zufallsname();
            if (verknuepfen(name))
                versteckt_ = name;
            else if (errno != EEXIST)
                return fehler(errno);
        }
        if (versteckt_.isEmpty())
            return fehler(EEXIST);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fehler(errno);
    if (::renameat(ordnerFd_, versteckt_.constData(), ordnerFd_, name_.constData()) != 0)
        return fehler(errno);
    versteckt_.clear();
    return true;
}

bool Zieldatei::fertigstellen() {
    bool ok = fehlernummer_ == 0 && fd_ >= 0 && spuelen() && platzieren();
    if (!ok && fehlernummer_ == 0)
        fehler(EIO);
    schliessen();
    return ok;
}

void Zieldatei::schliessen() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!versteckt_.isEmpty() && ordnerFd_ >= 0) {
        ::unlinkat(ordnerFd_, versteckt_.constData(), 0);
        versteckt_.clear();
    }
    if (ordnerFd_ >= 0) {
        ::close(ordnerFd_);
        ordnerFd_ = -1;
    }
    puffer_.clear();
    if (isOpen())
        QIODevice::close();
}

void Zieldatei::verwerfen() {
    schliessen();
}

bool dateiSchreiben(const QString& datei, const QByteArray& inhalt, QString* fehler) {
    Zieldatei z(datei);
    if (!z.oeffnen() || z.write(inhalt) != inhalt.size() || !z.fertigstellen()) {
        if (fehler)
            *fehler = z.fehlertext();
        return false;
    }
    return true;
}
