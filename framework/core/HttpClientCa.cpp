#include "framework/core/HttpClientCa.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace fw::httpca {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;         // a system bundle holds some 200 kB
constexpr auto kLookEvery = std::chrono::milliseconds(50); // whether the client has gone
constexpr int kMaxLinks = 40;                              // as the kernel follows them
constexpr int kMaxSameHash = 256; // files of one hash (`<hash>.0` ...) a look-up takes
constexpr time_t kSettledSeconds = 2;

// What a file is on the disk. A regular file whose identity is unchanged is taken to hold what
// it held when it was read, once its times lay a while back then (a file written again within
// the same tick of the file system's clock keeps its times); anything else is read again at
// every look.
struct Identity {
    bool regular = false;
    bool settled = false; // changed long enough before it was looked at
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool Same(const Identity &o) const {
        return regular && o.regular && o.settled && SameFile(o) && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
    bool SameFile(const Identity &o) const { return device == o.device && inode == o.inode; }
};

std::string Errno(int error) {
    return std::system_category().message(error);
}

Identity IdentityOf(const struct stat &st) {
    Identity id;
    id.regular = S_ISREG(st.st_mode);
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    id.settled = now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= kSettledSeconds;
    return id;
}

void Read(const std::string &path, std::string &bytes, std::string &error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Errno(errno);
        return;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Errno(errno);
            break;
        }
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > kMaxFileBytes) {
            error = "larger than 16 MB";
            break;
        }
        bytes.append(buffer.data(), size_t(n));
    }
    ::close(fd);
    if (!error.empty())
        bytes.clear();
}

// The certificates of one file as the parser took them in.
struct Certificates {
    Identity identity;
    std::vector<X509 *> list; // references of its own
    int entries = 0;          // the certificate entries it holds, those that could not be read too
    bool broken = false;      // an entry that could not be read ended the taking-in
    // Of a bundle: its certificates by the hash of their subject names.
    std::unordered_multimap<unsigned long, X509 *> bySubject;

    Certificates() = default;
    Certificates(const Certificates &) = delete;
    Certificates &operator=(const Certificates &) = delete;
    ~Certificates() {
        for (X509 *certificate : list)
            X509_free(certificate);
    }
};

// A bundle's certificate entries taken in one at a time, so that `stop` is seen between two of
// them; an entry that cannot be read is passed over. False when stopped.
bool TakeInBundle(const std::string &bytes, Certificates &out, const std::atomic<bool> &stop) {
    static const std::string kBegin = "-----BEGIN ", kDashes = "-----";
    size_t at = 0;
    while ((at = bytes.find(kBegin, at)) != std::string::npos) {
        if (stop)
            return false;
        const size_t labelAt = at + kBegin.size();
        const size_t labelEnd = bytes.find(kDashes, labelAt);
        if (labelEnd == std::string::npos)
            break;
        const std::string label = bytes.substr(labelAt, labelEnd - labelAt);
        if (label.find('\n') != std::string::npos) {
            at = labelAt;
            continue;
        }
        const bool certificate =
            label == "CERTIFICATE" || label == "X509 CERTIFICATE" || label == "TRUSTED CERTIFICATE";
        const std::string end = "-----END " + label + kDashes;
        const size_t endAt = bytes.find(end, labelEnd);
        if (endAt == std::string::npos) {
            out.entries += certificate ? 1 : 0;
            break;
        }
        const size_t next = endAt + end.size();
        if (certificate) {
            ++out.entries;
            BIO *bio = BIO_new_mem_buf(bytes.data() + at, int(next - at));
            X509 *x509 = bio ? PEM_read_bio_X509_AUX(bio, nullptr, nullptr, nullptr) : nullptr;
            BIO_free(bio);
            if (x509)
                out.list.push_back(x509);
        }
        at = next;
    }
    for (X509 *certificate : out.list) {
        int ok = 0;
        const unsigned long hash =
            X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, &ok);
        if (ok)
            out.bySubject.emplace(hash, certificate);
    }
    ERR_clear_error();
    return true;
}

// A hashed file's certificates as OpenSSL loads such a file: one after the other up to the
// first entry that cannot be read, the ones before it kept. False when stopped.
bool TakeInHashed(const std::string &bytes, Certificates &out, const std::atomic<bool> &stop) {
    BIO *bio = BIO_new_mem_buf(bytes.data(), int(bytes.size()));
    if (!bio) {
        out.broken = true;
        return true;
    }
    for (;;) {
        if (stop) {
            BIO_free(bio);
            return false;
        }
        X509 *x509 = PEM_read_bio_X509_AUX(bio, nullptr, nullptr, nullptr);
        if (!x509) {
            const bool atEnd =
                ERR_GET_REASON(ERR_peek_last_error()) == PEM_R_NO_START_LINE && !out.list.empty();
            out.broken = !atEnd;
            break;
        }
        out.list.push_back(x509);
    }
    out.entries = int(out.list.size()) + (out.broken ? 1 : 0);
    BIO_free(bio);
    ERR_clear_error();
    return true;
}

// The mount table as it was read once (/proc/self/mountinfo). Its read never waits on a mount:
// a look that hangs in a mount that is since taken away (unmounted lazily) or mounted over is
// told by a change of it.
struct MountTable {
    size_t digest = 0;                                  // of all of it (0 when it cannot be read)
    std::vector<std::pair<std::string, size_t>> points; // each mount's point and a digest of its line

    // A digest of the mounts that `path` (absolute, its links resolved) lies in or passes: a
    // change of the mounts elsewhere (a namespace's name bound under /run) leaves it as it was.
    size_t Under(const std::string &path) const {
        if (path.empty() || path[0] != '/')
            return digest;
        size_t under = 0;
        for (const auto &[point, line] : points) {
            const bool passes = point == "/" || (path.compare(0, point.size(), point) == 0 &&
                                                 (path.size() == point.size() || path[point.size()] == '/'));
            if (passes)
                under = under * 1000003u ^ line;
        }
        return under;
    }
};

// A mount point as mountinfo writes it: space, tab, newline and backslash as octal escapes.
std::string Unescaped(const std::string &field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
            octal(field[i + 3])) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::shared_ptr<const MountTable> Mounts() {
    auto table = std::make_shared<MountTable>();
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return table;
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > 4 * 1024 * 1024)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    table->digest = std::hash<std::string>()(text);
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        // id parent major:minor root point ...
        size_t at = 0;
        for (int field = 0; field < 4 && at != std::string::npos; ++field)
            if ((at = line.find(' ', at)) != std::string::npos)
                ++at;
        if (at == std::string::npos)
            continue;
        const std::string point = line.substr(at, line.find(' ', at) - at);
        table->points.emplace_back(Unescaped(point), std::hash<std::string>()(line));
    }
    return table;
}

// One look at one file, shared with the thread that makes it. That thread may still wait in the
// file's stat, open or read when the program ends: it knows nothing of OpenSSL or of the clients.
struct Look {
    Clock::time_point started;
    Clock::time_point overAt;                 // the deadline of the request that started it
    unsigned long number = 0;                 // of the looks at its file, in the order started
    std::shared_ptr<const MountTable> mounts; // the mount table when it started
    unsigned long file = 0; // the File it looks at (its number): only that File takes its result

    std::mutex mutex;
    std::condition_variable done;
    bool statted = false; // the stat returned: `identity` holds the file
    bool finished = false;
    Identity identity;
    bool missing = false; // no file there (also a link that leads nowhere)
    bool read = false;    // `bytes` are its reading; else the file is as it was when last taken in
    std::string bytes, error;
    std::shared_ptr<Look> waitsOn; // an earlier look still hangs in a step this one came to

    // Guarded by its file's mutex: the taking-in of what it read.
    std::shared_ptr<struct Parse> parse;
};

// A look ended by a failed lstat or stat: a name missing, or the error.
auto FailedWith(int error) {
    return [error](Look &l) {
        l.missing = error == ENOENT || error == ENOTDIR;
        l.error = Errno(error);
    };
}

struct Parse {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::shared_ptr<const Certificates> certificates; // none when the program ends first
};

// The steps that looks at any file are in now: the lstat of one name of a path under the mounts
// it lay in when the look began, or the read of one file. A look that comes to a step an earlier
// look is in ends, and its request waits for that one instead of taking the step beside it (a
// look at another file that shares a name of the path: its request looks anew once that one has
// ended), so a name or a file that hangs holds one thread however many requests come, while
// every request looks anew: a path mended in place (a link into a mount that hangs replaced by a
// file, a hashed file put right) is taken at the next request, since its look takes other steps.
//
// What it can miss or cost, case by case:
// - two looks at one step at the same time (no hang): the later's request waits for the earlier
//   to end and takes its result where it looked at the same file, else looks anew then;
// - the mounts the name lies in or passes change while a look hangs (the mount taken away or
//   mounted over): the step under the new mounts is another, so each such change may add one
//   thread per name that hangs (a change of the mounts elsewhere adds none);
// - a step is known by its path's text: a name reached by two spellings (a link and its target)
//   counts twice, one thread each;
// - a look waiting for another ends its own thread at once; its request waits for that one
//   within its own time-out and fails by it while the other hangs.
struct Board {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Look>> steps;
};

std::string ReadLink(const std::string &path) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || size_t(n) >= target.size())
        return {};
    target.resize(size_t(n));
    return target;
}

// The names of a path, the last first.
void PushNames(const std::string &path, std::vector<std::string> &todo) {
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        if (slash > from)
            names.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    todo.insert(todo.end(), names.rbegin(), names.rend());
}

// On a thread of its own: the look at `path`, which resolves it a name at a time (each name's
// lstat a step) and reads the file unless it is as `known` has it.
void LookAt(const std::string &path, const std::optional<Identity> &known,
            const std::shared_ptr<Board> &board, const std::shared_ptr<Look> &look) {
    const auto finish = [&look](auto &&fill) {
        const std::lock_guard<std::mutex> lock(look->mutex);
        fill(*look);
        look->finished = true;
        look->done.notify_all();
    };
    // Runs `call` as the step `key`, unless an earlier look is in it: then this one waits for
    // that one (false).
    const auto step = [&](const std::string &key, auto &&call) {
        std::shared_ptr<Look> other;
        {
            const std::lock_guard<std::mutex> lock(board->mutex);
            std::weak_ptr<Look> &in = board->steps[key];
            other = in.lock();
            if (!other)
                in = look;
        }
        if (other) {
            finish([&other](Look &l) { l.waitsOn = other; });
            return false;
        }
        call();
        const std::lock_guard<std::mutex> lock(board->mutex);
        const auto i = board->steps.find(key);
        if (i != board->steps.end() && i->second.lock() == look)
            board->steps.erase(i);
        return true;
    };

    std::vector<std::string> todo;
    PushNames(path, todo);
    std::string at = path.empty() || path[0] != '/' ? std::string(".") : std::string();
    // `at` up to here holds a link the kernel follows itself (under /proc): no ".." takes it away.
    size_t opaque = 0;
    int links = 0;
    struct stat st {};
    bool named = false; // `st` is of `at`
    while (!todo.empty()) {
        const std::string name = std::move(todo.back());
        todo.pop_back();
        if (name == ".")
            continue;
        if (name == "..") { // `at` holds no other link: its parent is the one before its last name
            const size_t slash = at.rfind('/');
            if (at == "." || at.size() <= opaque ||
                (at.size() >= 3 && at.compare(at.size() - 3, 3, "/..") == 0))
                at += "/..";
            else if (slash != std::string::npos)
                at.resize(slash);
            named = false;
            continue;
        }
        const std::string next = at + '/' + name;
        int result = 0, error = 0;
        bool magic = false; // a link of /proc's (a process's root, its open files): no text leads there
        std::string target;
        if (!step(std::to_string(look->mounts->Under(next)) + ' ' + next, [&] {
                result = ::lstat(next.c_str(), &st);
                error = errno;
                if (result != 0 || !S_ISLNK(st.st_mode))
                    return;
                struct statfs fs {};
                magic = ::statfs(at.empty() ? "/" : at.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
                if (!magic)
                    target = ReadLink(next);
            }))
            return;
        if (result != 0) {
            finish(FailedWith(error));
            return;
        }
        if (magic) { // followed by the kernel as part of the longer paths
            at = next;
            opaque = at.size();
            named = false;
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks || target.empty()) {
                finish([](Look &l) { l.error = Errno(ELOOP); });
                return;
            }
            if (target[0] == '/') {
                at.clear();
                opaque = 0;
            }
            PushNames(target, todo);
            named = false;
            continue;
        }
        at = next;
        named = true;
    }
    if (!named) { // a folder named by "/" or "..", or a link of /proc's
        if (at.empty())
            at = "/";
        int result = 0, error = 0;
        if (!step(std::to_string(look->mounts->Under(at)) + ' ' + at + " stat", [&] {
                result = ::stat(at.c_str(), &st);
                error = errno;
            }))
            return;
        if (result != 0) {
            finish(FailedWith(error));
            return;
        }
    }
    const Identity identity = IdentityOf(st);
    {
        const std::lock_guard<std::mutex> lock(look->mutex);
        look->statted = true;
        look->identity = identity;
    }
    if (known && identity.Same(*known)) {
        finish([](Look &) {});
        return;
    }
    std::string bytes, error;
    if (!step("read " + std::to_string(identity.device) + ':' + std::to_string(identity.inode),
              [&] { Read(at, bytes, error); }))
        return;
    finish([&](Look &l) {
        l.read = true;
        l.bytes = std::move(bytes);
        l.error = std::move(error);
    });
}

// One thread that takes in what the looks read, one job after the other. It is owned and
// joined: it stops between two certificates when it is told to, and no job runs after that.
class Parser {
public:
    using Job = std::function<void(const std::atomic<bool> &stop)>;
    Parser() = default;
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;
    ~Parser() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
    }
    // False when no thread could be started for it.
    bool Queue(Job job) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error &) {
                return false;
            }
        }
        jobs_.push_back(std::move(job));
        wake_.notify_all();
        return true;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job(stop_);
            job = nullptr; // what it held goes on this thread
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::deque<Job> jobs_;
    std::thread thread_;
};

QString Local(const std::string &text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

enum class Kind { Bundle, Hashed };

// What a request got of one file.
struct Got {
    enum class What { Certificates, Missing, Failed, TimedOut, Gone } what = What::Failed;
    std::shared_ptr<const Certificates> certificates;
    std::string why; // Missing, Failed: why it cannot be read
};

// Waits until `ready` holds, in short steps: false when `deadline` passes or the client goes
// first (`*gone` then says which).
template <class Ready>
bool WaitFor(std::mutex &mutex, std::condition_variable &done, Ready ready, Clock::time_point deadline,
             const std::function<bool()> &gone, bool *wentAway) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (done.wait_for(lock, kLookEvery, ready))
                return true;
        }
        if (gone()) {
            *wentAway = true;
            return false;
        }
        if (Clock::now() >= deadline) {
            *wentAway = false;
            return false;
        }
    }
}

// One file, as the requests look at it: the certificates last taken in from it, and the looks
// at it under way.
class File : public std::enable_shared_from_this<File> {
public:
    File(std::string path, Kind kind) : path_(std::move(path)), kind_(kind) {
        static std::atomic<unsigned long> made{0};
        id_ = ++made;
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    const std::string &Path() const { return path_; }

    Got Get(Clock::time_point deadline, const std::function<bool()> &gone, Parser &parser,
            const std::shared_ptr<Board> &board) {
        std::shared_ptr<Look> look;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            underWay_.erase(std::remove_if(underWay_.begin(), underWay_.end(),
                                           [](const std::shared_ptr<Look> &l) {
                                               const std::lock_guard<std::mutex> wait(l->mutex);
                                               return l->finished;
                                           }),
                            underWay_.end());
            // A look under way serves while it is within its time and the mounts are as they were
            // when it began; else the request looks anew (the file may have been mended
            // meanwhile, in place or by a change of the mounts): a look that comes to a step an
            // earlier one hangs in waits for that one (Board), so the looks that hang stay few.
            if (!underWay_.empty()) {
                const Look &latest = *underWay_.back();
                if (Clock::now() < latest.overAt && Mounts()->digest == latest.mounts->digest)
                    look = underWay_.back();
            }
            if (!look && !(look = Start(deadline, board)))
                return {Got::What::Failed, nullptr, "no thread could be started to read it"};
        }
        for (;;) {
            bool wentAway = false;
            if (!WaitFor(
                    look->mutex, look->done, [&look] { return look->finished; }, deadline, gone, &wentAway))
                return {wentAway ? Got::What::Gone : Got::What::TimedOut, nullptr, {}};
            std::shared_ptr<Look> other;
            bool missing = false, read = false;
            std::string error;
            {
                const std::lock_guard<std::mutex> lock(look->mutex);
                other = look->waitsOn;
                missing = look->missing;
                read = look->read;
                error = look->error;
            }
            if (other && other->file == id_) { // a step that look at this file is in
                look = other;
                continue;
            }
            if (other) { // a name of the path that a look at another file is in
                if (!WaitFor(
                        other->mutex, other->done, [&other] { return other->finished; }, deadline, gone,
                        &wentAway))
                    return {wentAway ? Got::What::Gone : Got::What::TimedOut, nullptr, {}};
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!(look = Start(deadline, board)))
                    return {Got::What::Failed, nullptr, "no thread could be started to read it"};
                continue;
            }
            if (missing)
                return {Got::What::Missing, nullptr, error};
            if (!error.empty())
                return {Got::What::Failed, nullptr, error};
            std::shared_ptr<Parse> parse;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!read) {
                    if (taken_) // as it was: what was taken in then (or since) serves
                        return {Got::What::Certificates, taken_, {}};
                    if (!(look = Start(deadline, board)))
                        return {Got::What::Failed, nullptr, "no thread could be started to read it"};
                    continue;
                }
                if (!look->parse) {
                    look->parse = std::make_shared<Parse>();
                    if (!parser.Queue([self = shared_from_this(), look](const std::atomic<bool> &stop) {
                            self->TakeIn(look, stop);
                        }))
                        return {Got::What::Failed, nullptr, "no thread could be started to read it"};
                }
                parse = look->parse;
            }
            if (!WaitFor(
                    parse->mutex, parse->done, [&parse] { return parse->finished; }, deadline, gone,
                    &wentAway))
                return {wentAway ? Got::What::Gone : Got::What::TimedOut, nullptr, {}};
            if (!parse->certificates)
                return {Got::What::Gone, nullptr, {}};
            return {Got::What::Certificates, parse->certificates, {}};
        }
    }

    // The file is not there: what was taken in from it goes. True when nothing of it is left,
    // so that it can be forgotten.
    bool Gone() {
        const std::lock_guard<std::mutex> lock(mutex_);
        taken_.reset();
        return std::all_of(underWay_.begin(), underWay_.end(), [](const std::shared_ptr<Look> &l) {
            const std::lock_guard<std::mutex> wait(l->mutex);
            return l->finished;
        });
    }

private:
    // Under mutex_: a new look, on a thread of its own; null when none could be started.
    std::shared_ptr<Look> Start(Clock::time_point deadline, const std::shared_ptr<Board> &board) {
        auto look = std::make_shared<Look>();
        look->started = Clock::now();
        look->overAt = std::max(deadline, look->started);
        look->number = ++looks_;
        look->mounts = Mounts();
        look->file = id_;
        std::optional<Identity> known;
        if (taken_)
            known = taken_->identity;
        try {
            std::thread([path = path_, known, board, look] { LookAt(path, known, board, look); }).detach();
        } catch (const std::system_error &) {
            return nullptr;
        }
        underWay_.push_back(look);
        return look;
    }

    // On the parser's thread: takes in what `look` read; it serves the requests after it unless a
    // later look's has come first.
    void TakeIn(const std::shared_ptr<Look> &look, const std::atomic<bool> &stop) {
        auto certificates = std::make_shared<Certificates>();
        bool taken = false;
        {
            const std::lock_guard<std::mutex> lock(look->mutex); // finished: only this reads it
            certificates->identity = look->identity;
            taken = kind_ == Kind::Bundle ? TakeInBundle(look->bytes, *certificates, stop)
                                          : TakeInHashed(look->bytes, *certificates, stop);
            std::string().swap(look->bytes); // what it read goes once it is taken in
        }
        std::shared_ptr<Parse> parse;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            parse = look->parse;
            if (taken && look->number > takenFrom_) {
                taken_ = certificates;
                takenFrom_ = look->number;
            }
        }
        const std::lock_guard<std::mutex> lock(parse->mutex);
        if (taken)
            parse->certificates = std::move(certificates);
        parse->finished = true;
        parse->done.notify_all();
    }

    const std::string path_;
    const Kind kind_;
    unsigned long id_ = 0;
    std::mutex mutex_;
    std::shared_ptr<const Certificates> taken_; // the latest taken in, with the identity it was read at
    unsigned long takenFrom_ = 0;               // the number of the look it came from
    unsigned long looks_ = 0;
    std::vector<std::shared_ptr<Look>> underWay_; // looks not seen finished, the latest last
};

class Files {
public:
    static Files &Instance() {
        static Files files;
        return files;
    }

    Got Get(const std::string &path, Kind kind, Clock::time_point deadline,
            const std::function<bool()> &gone) {
        std::shared_ptr<File> file;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::shared_ptr<File> &slot = files_[{path, kind}];
            if (!slot)
                slot = std::make_shared<File>(path, kind);
            file = slot;
        }
        Got got = file->Get(deadline, gone, parser_, board_);
        // A file that is not there is not kept in mind (a server may ask for names without end).
        if (got.what == Got::What::Missing && file->Gone()) {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto i = files_.find({path, kind});
            if (i != files_.end() && i->second == file)
                files_.erase(i);
        }
        return got;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, Kind>, std::shared_ptr<File>> files_;
    Parser parser_; // ends before the files go
    // Shared with the looks, which may outlive the files.
    const std::shared_ptr<Board> board_ = std::make_shared<Board>();
};

// The look-ups of one request's store. Each hands over what it found as OpenSSL's own look-ups
// do: the certificates go into the store, and `ret` borrows the store's first of that name.
int FromStore(X509_LOOKUP *lookup, const X509_NAME *name, X509_OBJECT *ret) {
    X509_STORE *store = X509_LOOKUP_get_store(lookup);
    X509 *found = nullptr;
    if (store && X509_STORE_lock(store)) {
        X509_OBJECT *object =
            X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), X509_LU_X509, name);
        found = object ? X509_OBJECT_get0_X509(object) : nullptr;
        X509_STORE_unlock(store);
    }
    if (!found || !X509_OBJECT_set1_X509(ret, found))
        return 0;
    X509_free(found); // the store holds it; the caller takes its own reference
    return 1;
}

unsigned long NameHash(const X509_NAME *name, bool *ok) {
    int done = 0;
    const unsigned long hash = X509_NAME_hash_ex(name, nullptr, nullptr, &done);
    *ok = done != 0;
    return hash;
}

// The bundle: its certificates of the name asked for.
struct BundleLookup {
    std::shared_ptr<const Certificates> certificates;
};

int BundleBySubject(X509_LOOKUP *lookup, X509_LOOKUP_TYPE type, const X509_NAME *name, X509_OBJECT *ret) {
    const auto *b = static_cast<const BundleLookup *>(X509_LOOKUP_get_method_data(lookup));
    bool ok = false;
    const unsigned long hash = NameHash(name, &ok);
    if (!b || type != X509_LU_X509 || !ok)
        return 0;
    X509_STORE *store = X509_LOOKUP_get_store(lookup);
    bool any = false;
    const auto [from, to] = b->certificates->bySubject.equal_range(hash);
    for (auto i = from; i != to; ++i)
        if (X509_NAME_cmp(X509_get_subject_name(i->second), name) == 0) {
            X509_STORE_add_cert(store, i->second); // one that is there already: kept once
            any = true;
        }
    return any ? FromStore(lookup, name, ret) : 0;
}

// The folder: `<hash>.0`, `<hash>.1`, ... of the name asked for, up to the first that is not
// there or cannot be taken in whole.
struct FolderLookup {
    std::string prefix; // the folder's path and a slash
    Clock::time_point deadline;
    std::function<bool()> gone;
    std::shared_ptr<Added> trouble;
};

int FolderBySubject(X509_LOOKUP *lookup, X509_LOOKUP_TYPE type, const X509_NAME *name, X509_OBJECT *ret) {
    auto *f = static_cast<FolderLookup *>(X509_LOOKUP_get_method_data(lookup));
    bool ok = false;
    const unsigned long hash = NameHash(name, &ok);
    if (!f || type != X509_LU_X509 || !ok || !f->trouble->ok)
        return 0;
    X509_STORE *store = X509_LOOKUP_get_store(lookup);
    for (int k = 0; k < kMaxSameHash; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "%08lx.%d", hash, k);
        const std::string path = f->prefix + file;
        const Got got = Files::Instance().Get(path, Kind::Hashed, f->deadline, f->gone);
        if (got.what == Got::What::TimedOut || got.what == Got::What::Gone) {
            f->trouble->ok = false;
            f->trouble->timedOut = got.what == Got::What::TimedOut;
            f->trouble->why =
                got.what == Got::What::TimedOut ? Local(path) : QStringLiteral("the request was ended");
            return 0;
        }
        if (got.what != Got::What::Certificates)
            break;
        for (X509 *certificate : got.certificates->list)
            X509_STORE_add_cert(store, certificate);
        if (got.certificates->broken)
            break;
    }
    return FromStore(lookup, name, ret);
}

template <class Data> void FreeData(X509_LOOKUP *lookup) {
    delete static_cast<Data *>(X509_LOOKUP_get_method_data(lookup));
    X509_LOOKUP_set_method_data(lookup, nullptr);
}

// Made once and kept to the program's end: every store's look-ups use them.
X509_LOOKUP_METHOD *Method(const char *name, X509_LOOKUP_get_by_subject_fn bySubject,
                           void (*free)(X509_LOOKUP *)) {
    X509_LOOKUP_METHOD *method = X509_LOOKUP_meth_new(name);
    if (method) {
        X509_LOOKUP_meth_set_get_by_subject(method, bySubject);
        X509_LOOKUP_meth_set_free(method, free);
    }
    return method;
}

X509_LOOKUP_METHOD *BundleMethod() {
    static X509_LOOKUP_METHOD *const method =
        Method("certificate bundle", BundleBySubject, FreeData<BundleLookup>);
    return method;
}

X509_LOOKUP_METHOD *FolderMethod() {
    static X509_LOOKUP_METHOD *const method =
        Method("hashed certificate folder", FolderBySubject, FreeData<FolderLookup>);
    return method;
}

// Adds a look-up with `data` (owned from then on) to `store`; false when it cannot.
template <class Data>
bool AddLookup(X509_STORE *store, X509_LOOKUP_METHOD *method, std::unique_ptr<Data> data) {
    X509_LOOKUP *lookup = method ? X509_STORE_add_lookup(store, method) : nullptr;
    if (!lookup || !X509_LOOKUP_set_method_data(lookup, data.get()))
        return false;
    data.release();
    return true;
}

std::string CurlDefault(CURLINFO what) {
    std::string path;
    if (CURL *easy = curl_easy_init()) {
        char *info = nullptr;
        if (curl_easy_getinfo(easy, what, &info) == CURLE_OK && info)
            path = info;
        curl_easy_cleanup(easy);
    }
    return path;
}

} // namespace

void Make() {
    Files::Instance();
    BundleMethod();
    FolderMethod();
}

std::string DefaultFile() {
    static const std::string file = CurlDefault(CURLINFO_CAINFO);
    return file;
}

std::string DefaultFolder() {
    static const std::string folder = CurlDefault(CURLINFO_CAPATH);
    return folder;
}

Added AddTo(void *sslContext, const std::string &file, const std::string &folder, Clock::time_point deadline,
            const std::function<bool()> &gone, const std::shared_ptr<Added> &lookups) {
    if (file.empty() && folder.empty())
        return {true, false, {}};
    std::shared_ptr<const Certificates> bundle;
    if (!file.empty()) {
        const Got got = Files::Instance().Get(file, Kind::Bundle, deadline, gone);
        switch (got.what) {
        case Got::What::TimedOut:
            return {false, true, Local(file)};
        case Got::What::Gone:
            return {false, false, QStringLiteral("the request was ended")};
        case Got::What::Missing:
        case Got::What::Failed:
            return {false, false, Local(file) + QStringLiteral(": ") + Local(got.why)};
        case Got::What::Certificates:
            break;
        }
        if (got.certificates->entries == 0)
            return {false, false, Local(file) + QStringLiteral(": it holds no certificate")};
        if (got.certificates->list.empty())
            return {false, false,
                    Local(file) + QStringLiteral(": none of its %1 certificates can be read")
                                      .arg(got.certificates->entries)};
        bundle = got.certificates;
    }
    X509_STORE *store = X509_STORE_new();
    if (!store)
        return {false, false, QStringLiteral("out of memory")};
    // As libcurl sets it up: the store's certificates are looked at first, and each is trusted
    // wherever it stands in the chain.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    bool ok = true;
    if (bundle)
        ok = AddLookup(store, BundleMethod(), std::make_unique<BundleLookup>(BundleLookup{bundle}));
    if (ok && !folder.empty()) {
        auto data = std::make_unique<FolderLookup>();
        data->prefix = folder.back() == '/' ? folder : folder + '/';
        data->deadline = deadline;
        data->gone = gone;
        data->trouble = lookups ? lookups : std::make_shared<Added>();
        data->trouble->ok = true;
        ok = AddLookup(store, FolderMethod(), std::move(data));
    }
    if (!ok) {
        X509_STORE_free(store);
        ERR_clear_error();
        return {false, false, QStringLiteral("out of memory")};
    }
    SSL_CTX_set_cert_store(static_cast<SSL_CTX *>(sslContext), store); // the context owns it
    return {true, false, {}};
}

} // namespace fw::httpca
