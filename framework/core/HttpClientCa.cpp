#include "framework/core/HttpClientCa.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fw::httpca {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFileBytes = 16 * 1024 * 1024; // a system bundle holds some 200 kB
constexpr auto kKeptFor = std::chrono::hours(24);
constexpr auto kLookEvery = std::chrono::milliseconds(50); // whether the client has gone

// One reading of a file, shared with the thread that reads it. That thread may still wait in
// the file's open or read when the program ends: it knows nothing of OpenSSL or of the client.
struct Reading {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string bytes;
    std::string error;
};

void ReadFile(const std::string &path, Reading &reading) {
    std::string bytes, error;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::system_category().message(errno);
    } else {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = std::system_category().message(errno);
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
    }
    const std::lock_guard<std::mutex> lock(reading.mutex);
    reading.bytes = std::move(bytes);
    reading.error = std::move(error);
    reading.finished = true;
    reading.done.notify_all();
}

// The certificates of one file, as the handshakes of every client take them.
class CaFile {
public:
    explicit CaFile(std::string path) : path_(std::move(path)) {}
    ~CaFile() { Drop(); }
    CaFile(const CaFile &) = delete;
    CaFile &operator=(const CaFile &) = delete;

    Added AddTo(SSL_CTX *ctx, Clock::time_point deadline, const std::function<bool()> &gone) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!reading_ && (!read_ || Clock::now() - readAt_ >= kKeptFor))
            Start();
        // Nothing read yet: the reading is waited for, in short steps.
        while (!read_) {
            if (!reading_) // it ended and brought nothing
                return {false, false, QString::fromLocal8Bit(path_) + QStringLiteral(": ") + error_};
            const std::shared_ptr<Reading> reading = reading_;
            lock.unlock();
            bool finished = false;
            {
                std::unique_lock<std::mutex> wait(reading->mutex);
                finished = reading->done.wait_for(wait, kLookEvery, [&reading] { return reading->finished; });
            }
            lock.lock();
            if (finished) {
                if (reading_ == reading)
                    Take(*reading);
                continue;
            }
            if (gone())
                return {false, false, QStringLiteral("the request was ended")};
            if (Clock::now() >= deadline)
                return {false, true, QString::fromLocal8Bit(path_)};
        }
        // Read a day ago and read again meanwhile: the new reading is taken once it is there.
        if (reading_) {
            const std::shared_ptr<Reading> reading = reading_;
            bool finished = false;
            {
                const std::lock_guard<std::mutex> wait(reading->mutex);
                finished = reading->finished;
            }
            if (finished)
                Take(*reading);
        }
        X509_STORE *store = SSL_CTX_get_cert_store(ctx);
        for (X509 *certificate : certificates_)
            X509_STORE_add_cert(store, certificate);
        return {true, false, {}};
    }

private:
    void Start() {
        auto reading = std::make_shared<Reading>();
        reading_ = reading;
        std::thread([path = path_, reading] { ReadFile(path, *reading); }).detach();
    }

    // The reading ended: its certificates replace those read before, when it brought any.
    bool Take(Reading &reading) {
        reading_.reset();
        std::vector<X509 *> taken;
        if (reading.error.empty()) {
            BIO *bio = BIO_new_mem_buf(reading.bytes.data(), int(reading.bytes.size()));
            STACK_OF(X509_INFO) *infos =
                bio ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
            for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i)
                if (X509 *certificate = sk_X509_INFO_value(infos, i)->x509;
                    certificate && X509_up_ref(certificate))
                    taken.push_back(certificate);
            sk_X509_INFO_pop_free(infos, X509_INFO_free);
            BIO_free(bio);
            ERR_clear_error();
        }
        if (taken.empty()) {
            error_ = reading.error.empty() ? QStringLiteral("it holds no certificate")
                                           : QString::fromLocal8Bit(reading.error);
            return read_; // what was read before still serves
        }
        Drop();
        certificates_ = std::move(taken);
        read_ = true;
        readAt_ = Clock::now();
        return true;
    }

    void Drop() {
        for (X509 *certificate : certificates_)
            X509_free(certificate);
        certificates_.clear();
    }

    std::mutex mutex_;
    const std::string path_;
    std::vector<X509 *> certificates_;
    bool read_ = false;
    Clock::time_point readAt_;
    std::shared_ptr<Reading> reading_; // under way
    QString error_;                    // why the last reading brought nothing
};

class Files {
public:
    static Files &Instance() {
        static Files files;
        return files;
    }
    std::shared_ptr<CaFile> Of(const std::string &path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<CaFile> &file = files_[path];
        if (!file)
            file = std::make_shared<CaFile>(path);
        return file;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<CaFile>> files_;
};

} // namespace

void Make() {
    Files::Instance();
}

std::string DefaultFile() {
    static const std::string file = [] {
        std::string path;
        if (CURL *easy = curl_easy_init()) {
            char *info = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &info) == CURLE_OK && info)
                path = info;
            curl_easy_cleanup(easy);
        }
        return path;
    }();
    return file;
}

Added AddTo(void *sslContext, const std::string &file, Clock::time_point deadline,
            const std::function<bool()> &gone) {
    if (file.empty())
        return {true, false, {}};
    return Files::Instance().Of(file)->AddTo(static_cast<SSL_CTX *>(sslContext), deadline, gone);
}

} // namespace fw::httpca
