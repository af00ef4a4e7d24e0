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
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::httpca {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;         // a system bundle holds some 200 kB
constexpr size_t kMaxFolderFiles = 4096;                   // a system folder some 150
constexpr size_t kMaxFolderBytes = 64 * 1024 * 1024;       // read from its files at one look
constexpr auto kLookEvery = std::chrono::milliseconds(50); // whether the client has gone
constexpr int kAddsBetweenLooks = 256;                     // certificates put into a store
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
        return regular && o.regular && o.settled && device == o.device && inode == o.inode &&
               size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// One file as a look found it.
struct Seen {
    std::string path;
    Identity identity;
    bool read = false; // `bytes` are this look's reading; else it is as it was at the last one
    std::string bytes;
    std::string error; // why it could not be looked at or read
};

// One look at the files, shared with the thread that makes it. That thread may still wait in a
// file's open or read when the program ends: it knows nothing of OpenSSL or of the clients.
struct Look {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string reading; // the file it reads now
    Seen bundle;
    std::vector<Seen> folder; // the hashed files that are there, by name
};

std::string Errno() {
    return std::system_category().message(errno);
}

bool Stat(Seen &seen) {
    struct stat st {};
    if (::stat(seen.path.c_str(), &st) != 0) {
        seen.error = Errno();
        return false;
    }
    seen.identity.regular = S_ISREG(st.st_mode);
    seen.identity.device = st.st_dev;
    seen.identity.inode = st.st_ino;
    seen.identity.size = st.st_size;
    seen.identity.modified = st.st_mtim;
    seen.identity.changed = st.st_ctim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const time_t latest = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    seen.identity.settled = now.tv_sec - latest >= kSettledSeconds;
    return true;
}

void Read(Seen &seen) {
    seen.read = true;
    const int fd = ::open(seen.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        seen.error = Errno();
        return;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            seen.error = Errno();
            break;
        }
        if (n == 0)
            break;
        if (seen.bytes.size() + size_t(n) > kMaxFileBytes) {
            seen.error = "larger than 16 MB";
            break;
        }
        seen.bytes.append(buffer.data(), size_t(n));
    }
    ::close(fd);
    if (!seen.error.empty())
        seen.bytes.clear();
}

// A name of a hashed folder: eight hexadecimal digits (lower case), a dot and a number.
bool HashedName(const char *name) {
    for (int i = 0; i < 8; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    if (name[8] != '.' || !name[9])
        return false;
    for (const char *p = name + 9; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// Looks at `file` and the hashed files of `folder`; reads those not as `known` has them.
void LookAt(const std::string &file, const std::string &folder, const std::map<std::string, Identity> &known,
            Look &look) {
    const auto take = [&](Seen &seen) {
        if (!Stat(seen))
            return;
        const auto k = known.find(seen.path);
        if (k != known.end() && seen.identity.Same(k->second))
            return;
        {
            const std::lock_guard<std::mutex> lock(look.mutex);
            look.reading = seen.path;
        }
        Read(seen);
    };
    Seen bundle;
    if (!file.empty()) {
        bundle.path = file;
        take(bundle);
    }
    std::vector<Seen> files;
    if (!folder.empty()) {
        std::vector<std::string> names;
        if (DIR *dir = ::opendir(folder.c_str())) {
            while (const dirent *entry = ::readdir(dir))
                if (HashedName(entry->d_name) && names.size() < kMaxFolderFiles)
                    names.emplace_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        size_t bytes = 0;
        for (const std::string &name : names) {
            if (bytes >= kMaxFolderBytes)
                break;
            Seen seen;
            seen.path = prefix + name;
            take(seen);
            bytes += seen.bytes.size();
            if (seen.error.empty()) // a link that leads nowhere, a file that cannot be read: passed over
                files.push_back(std::move(seen));
        }
    }
    const std::lock_guard<std::mutex> lock(look.mutex);
    look.bundle = std::move(bundle);
    look.folder = std::move(files);
    look.reading.clear();
    look.finished = true;
    look.done.notify_all();
}

// The certificates of one file as the parser took them in.
struct Certificates {
    Identity identity;
    std::vector<X509 *> list; // references of its own
    int entries = 0;          // the certificate entries it holds, those that could not be read too

    Certificates() = default;
    Certificates(const Certificates &) = delete;
    Certificates &operator=(const Certificates &) = delete;
    ~Certificates() {
        for (X509 *certificate : list)
            X509_free(certificate);
    }
};

// Takes in the certificate entries of `bytes` one at a time, so that `stop` is seen between
// two of them; an entry that cannot be read is passed over. False when stopped.
bool TakeIn(const std::string &bytes, Certificates &out, const std::atomic<bool> &stop) {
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
    ERR_clear_error();
    return true;
}

// What one request asks for: a look at the files and what came of it.
struct Round {
    enum class Step { Looking, Parsing, Done };
    std::shared_ptr<Look> look;
    Step step = Step::Looking;
    X509_STORE *store = nullptr; // once done: what handshakes take (a reference of its own)
    QString error;               // once done: why there is no store

    Round() = default;
    Round(const Round &) = delete;
    Round &operator=(const Round &) = delete;
    ~Round() { X509_STORE_free(store); }
};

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

// The certificates of one bundle and one folder, as the handshakes of every client take them.
class Source {
public:
    Source(std::string file, std::string folder) : file_(std::move(file)), folder_(std::move(folder)) {}
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source() { X509_STORE_free(store_); }

    Added AddTo(SSL_CTX *ctx, Clock::time_point deadline, const std::function<bool()> &gone, Parser &parser) {
        std::unique_lock<std::mutex> lock(mutex_);
        // A look or a parse under way is joined; one whose look ended unasked for is stale.
        if (!round_ || round_->step == Round::Step::Done ||
            (round_->step == Round::Step::Looking && Finished(*round_->look))) {
            if (!Start())
                return {false, false,
                        Local(file_) + QStringLiteral(": no thread could be started to read it")};
        }
        const std::shared_ptr<Round> round = round_;
        while (round->step != Round::Step::Done) {
            if (round->step == Round::Step::Looking) {
                const std::shared_ptr<Look> look = round->look;
                lock.unlock();
                bool finished = false;
                {
                    std::unique_lock<std::mutex> wait(look->mutex);
                    finished = look->done.wait_for(wait, kLookEvery, [&look] { return look->finished; });
                }
                lock.lock();
                if (finished && round->step == Round::Step::Looking) {
                    Looked(round, parser);
                    continue;
                }
            } else {
                parsed_.wait_for(lock, kLookEvery);
                if (round->step == Round::Step::Done)
                    break;
            }
            if (gone())
                return {false, false, QStringLiteral("the request was ended")};
            if (Clock::now() >= deadline) {
                std::string what = file_.empty() ? folder_ : file_;
                if (round->step == Round::Step::Looking) {
                    const std::lock_guard<std::mutex> wait(round->look->mutex);
                    if (!round->look->reading.empty())
                        what = round->look->reading;
                }
                return {false, true, Local(what)};
            }
        }
        if (!round->error.isEmpty())
            return {false, false, round->error};
        if (round->store)
            SSL_CTX_set1_cert_store(ctx, round->store);
        return {true, false, {}};
    }

private:
    static bool Finished(Look &look) {
        const std::lock_guard<std::mutex> lock(look.mutex);
        return look.finished;
    }

    // Under mutex_: a new round, whose look starts on a thread of its own.
    bool Start() {
        auto round = std::make_shared<Round>();
        round->look = std::make_shared<Look>();
        try {
            std::thread([file = file_, folder = folder_, known = known_, look = round->look] {
                LookAt(file, folder, known, *look);
            }).detach();
        } catch (const std::system_error &) {
            return false;
        }
        round_ = std::move(round);
        return true;
    }

    // Under mutex_: the round's look has ended. Nothing changed: what was built serves;
    // else the parser takes in what it read.
    void Looked(const std::shared_ptr<Round> &round, Parser &parser) {
        const Look &look = *round->look;
        size_t count = look.folder.size() + (file_.empty() ? 0 : 1);
        bool same = count == known_.size() && (store_ || !error_.isEmpty());
        const auto unchanged = [this](const Seen &seen) {
            return !seen.read && seen.error.empty() && known_.count(seen.path);
        };
        if (same && !file_.empty())
            same = unchanged(look.bundle);
        for (size_t i = 0; same && i < look.folder.size(); ++i)
            same = unchanged(look.folder[i]);
        if (same) {
            Finish(*round, store_, error_);
            return;
        }
        round->step = Round::Step::Parsing;
        if (!parser.Queue([this, round](const std::atomic<bool> &stop) { Parse(round, stop); }))
            Finish(*round, nullptr, Local(file_) + QStringLiteral(": no thread could be started to read it"));
    }

    // Under mutex_.
    void Finish(Round &round, X509_STORE *store, const QString &error) {
        if (store)
            X509_STORE_up_ref(store);
        round.store = store;
        round.error = error;
        round.step = Round::Step::Done;
        round.look.reset(); // what it read goes
        parsed_.notify_all();
    }

    // On the parser's thread: takes in what the round's look read, builds the store of every
    // file it found and makes it the one that serves.
    void Parse(const std::shared_ptr<Round> &round, const std::atomic<bool> &stop) {
        const Look &look = *round->look; // ended: nobody writes it any more
        std::map<std::string, std::unique_ptr<Certificates>> now;
        std::vector<const Certificates *> order;
        const auto take = [&](const Seen &seen) -> const Certificates * {
            if (!seen.error.empty())
                return nullptr;
            std::unique_ptr<Certificates> &slot = now[seen.path];
            if (!seen.read) { // as it was: what was taken in then serves
                const auto before = files_.find(seen.path);
                if (before != files_.end())
                    slot = std::move(before->second);
            } else {
                slot = std::make_unique<Certificates>();
                slot->identity = seen.identity;
                if (!TakeIn(seen.bytes, *slot, stop))
                    return nullptr;
            }
            if (slot)
                order.push_back(slot.get());
            return slot.get();
        };
        QString error;
        if (!file_.empty()) {
            const Seen &bundle = look.bundle;
            const Certificates *certificates = take(bundle);
            if (stop)
                return;
            if (!bundle.error.empty())
                error = Local(file_) + QStringLiteral(": ") + Local(bundle.error);
            else if (!certificates || certificates->entries == 0)
                error = Local(file_) + QStringLiteral(": it holds no certificate");
            else if (certificates->list.empty())
                error =
                    Local(file_) +
                    QStringLiteral(": none of its %1 certificates can be read").arg(certificates->entries);
        }
        for (const Seen &seen : look.folder) {
            take(seen);
            if (stop)
                return;
        }
        X509_STORE *store = nullptr;
        if (error.isEmpty()) {
            store = X509_STORE_new();
            if (!store) {
                error = QStringLiteral("out of memory");
            } else {
                // As libcurl sets it up: a certificate of the store is trusted wherever it stands
                // in the chain.
                X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
                int added = 0;
                for (const Certificates *certificates : order)
                    for (X509 *certificate : certificates->list) {
                        if (++added % kAddsBetweenLooks == 0 && stop) {
                            X509_STORE_free(store);
                            return;
                        }
                        X509_STORE_add_cert(store, certificate); // one that is there already: kept once
                    }
            }
            ERR_clear_error();
        }
        files_.clear();
        std::map<std::string, Identity> known;
        for (auto &[path, certificates] : now)
            if (certificates) {
                known[path] = certificates->identity;
                files_[path] = std::move(certificates);
            }
        const std::lock_guard<std::mutex> lock(mutex_);
        known_ = std::move(known);
        X509_STORE_free(store_);
        store_ = store;
        error_ = error;
        Finish(*round, store_, error_);
    }

    std::mutex mutex_;
    std::condition_variable parsed_;
    const std::string file_, folder_;
    std::shared_ptr<Round> round_;          // the latest
    std::map<std::string, Identity> known_; // the files the store was built from, as they were then
    X509_STORE *store_ = nullptr;           // built from them; none while the bundle fails
    QString error_;                         // why the bundle fails
    // The parser's own: the certificates of each file as last taken in.
    std::map<std::string, std::unique_ptr<Certificates>> files_;
};

class Files {
public:
    static Files &Instance() {
        static Files files;
        return files;
    }
    Added AddTo(SSL_CTX *ctx, const std::string &file, const std::string &folder, Clock::time_point deadline,
                const std::function<bool()> &gone) {
        Source *source = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::unique_ptr<Source> &slot = sources_[{file, folder}];
            if (!slot)
                slot = std::make_unique<Source>(file, folder);
            source = slot.get();
        }
        return source->AddTo(ctx, deadline, gone, parser_);
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Source>> sources_;
    Parser parser_; // ends before the sources go
};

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
            const std::function<bool()> &gone) {
    if (file.empty() && folder.empty())
        return {true, false, {}};
    return Files::Instance().AddTo(static_cast<SSL_CTX *>(sslContext), file, folder, deadline, gone);
}

} // namespace fw::httpca
