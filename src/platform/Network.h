#pragma once

#include "platform/Callback.h"

#include <cstdint>
#include <string>

namespace beltsim {

enum class HttpOutcome { complete, ioError, securityError };

// What an HTTP backend does: start a GET and report its outcome back through
// HttpLoader::deliver; abandon drops an outstanding request.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void load(std::uint64_t requestId, const std::string& url) = 0;
    virtual void abandon(std::uint64_t requestId) = 0;
};

struct HttpRequest {
    std::string url;
};

// A reusable loader: a new load abandons the outstanding one, whose outcome
// is then dropped. One listener per outcome kind; an outcome that finds no
// listener is dropped.
class HttpLoader {
public:
    void setBackend(HttpBackend* backend) { backend_ = backend; }
    void load(const HttpRequest& request);
    void listen(HttpOutcome outcome, Callback<void()> fn);
    void unlisten(HttpOutcome outcome);
    void deliver(std::uint64_t requestId, HttpOutcome outcome);
    std::uint64_t outstanding() const { return outstanding_; }

private:
    HttpBackend* backend_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::uint64_t outstanding_ = 0;
    Callback<void()> onComplete_, onIoError_, onSecurityError_;
};

enum class BannerCorner { topRight };

struct ServiceResult {
    bool ok = true;
    std::string message;
};

// The advertising service: initialise, then show a banner.
class AdService {
public:
    virtual ~AdService() = default;
    virtual ServiceResult initialise() = 0;
    virtual ServiceResult showBanner(int width, int height, BannerCorner corner, const std::string& unitId) = 0;
};

// Uniform random numbers 0 <= u < 1 from a small seedable generator that
// gives the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : state_(seed) {}
    void reseed(std::uint64_t seed) { state_ = seed; }
    double next();

private:
    std::uint64_t state_;
};

}  // namespace beltsim
