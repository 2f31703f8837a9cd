#include "Connection.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <ctime>
#include <limits>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace serve {

namespace {

// Sent with every answer, refusals included.
constexpr std::pair<const char*, const char*> commonHeaders[] = {
    // Only the app's own origin; wasm compilation is the one thing beyond that.
    {"Content-Security-Policy",
     "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
     "media-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; font-src 'self'; "
     "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Cross-Origin-Opener-Policy", "same-origin"},
};

constexpr std::pair<int, const char*> reasons[] = {
    {200, "OK"}, {204, "No Content"}, {206, "Partial Content"}, {304, "Not Modified"},
    {400, "Bad Request"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
    {408, "Request Timeout"}, {413, "Content Too Large"}, {414, "URI Too Long"}, {416, "Range Not Satisfiable"},
    {431, "Request Header Fields Too Large"}, {500, "Internal Server Error"}, {503, "Service Unavailable"},
};

const char* reasonOf(int status) {
    for (const auto& [code, reason] : reasons)
        if (code == status) return reason;
    return status < 400 ? "OK" : status < 500 ? "Client Error" : "Server Error";
}

// The request fields the router reads; every other field is only counted.
constexpr std::pair<http::field, std::string Request::*> keptFields[] = {
    {http::field::range, &Request::range},
    {http::field::if_range, &Request::ifRange},
    {http::field::accept_encoding, &Request::acceptEncoding},
    {http::field::if_modified_since, &Request::ifModifiedSince},
};

// A request the parser refused, as opposed to a client that went away or ran
// out of time, which is only closed.
bool isMalformed(beast::error_code ec) {
    static const auto& httpErrors = http::make_error_code(http::error::end_of_stream).category();
    return ec.category() == httpErrors && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

std::string httpNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

}  // namespace

// Parses one request into a Request, keeping only the fields the router
// reads and counting the rest, so a header costs at most its byte cap.
class RequestParser : public http::basic_parser<true> {
public:
    RequestParser(Request& request, const Limits& limits) : request_(request), limits_(limits) {
        header_limit(limits.headerBytes);
        // A header announcing a large body is still read and answered; the
        // body's own cap is set when it is to be read.
        body_limit(std::numeric_limits<std::uint64_t>::max());
    }

    bool requestLineSeen = false;
    bool tooManyFields = false;
    bool bodyTooLarge = false;

private:
    void on_request_impl(http::verb method, beast::string_view methodName, beast::string_view target, int,
                         beast::error_code& ec) override {
        if (target.size() > limits_.targetBytes) {
            ec = http::error::header_limit;  // answered as 414: requestLineSeen stays false
            return;
        }
        request_.method = std::string(methodName);
        request_.knownMethod = method != http::verb::unknown;
        request_.target = std::string(target);
        requestLineSeen = true;
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
    void on_field_impl(http::field name, beast::string_view, beast::string_view value, beast::error_code& ec) override {
        if (++fields_ > limits_.headerFields) {
            tooManyFields = true;
            ec = http::error::header_limit;
            return;
        }
        for (const auto& [field, member] : keptFields)
            if (field == name) request_.*member = std::string(value);
    }
    void on_header_impl(beast::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}
    std::size_t on_body_impl(beast::string_view body, beast::error_code& ec) override { return count(body, ec); }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code& ec) override {
        return count(body, ec);
    }
    void on_finish_impl(beast::error_code&) override {}

    // The body is not kept, only measured: the router needs none.
    std::size_t count(beast::string_view body, beast::error_code& ec) {
        bodyRead_ += body.size();
        if (bodyRead_ > limits_.bodyBytes) {
            bodyTooLarge = true;
            ec = http::error::body_limit;
        }
        return body.size();
    }

    Request& request_;
    const Limits& limits_;
    std::size_t fields_ = 0;
    std::uint64_t bodyRead_ = 0;
};

Connection::Connection(asio::ip::tcp::socket socket, std::string remoteAddress, Router& router, const Limits& limits,
                       std::function<void()> onClose)
    : stream_(std::move(socket)),
      buffer_(limits.headerBytes + limits.bodyBytes),
      timer_(stream_.get_executor()),
      router_(router),
      limits_(limits),
      onClose_(std::move(onClose)),
      remoteAddress_(std::move(remoteAddress)) {}

Connection::~Connection() {
    if (onClose_) onClose_();
}

void Connection::start() { readRequest(); }

void Connection::readRequest() {
    request_ = Request{};
    request_.remoteAddress = remoteAddress_;
    parser_ = std::make_unique<RequestParser>(request_, limits_);
    // A pipelined request is already here; otherwise the connection idles
    // until the first byte of the next one, for the keep-alive time at most.
    if (buffer_.size() > 0) {
        readHeader();
        return;
    }
    stream_.expires_after(limits_.idle);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (ec) return;
        self->buffer_.commit(n);
        self->readHeader();
    });
}

void Connection::readHeader() {
    stream_.expires_after(limits_.header);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->onHeader(ec);
    });
}

void Connection::onHeader(beast::error_code ec) {
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
        if (!parser_->requestLineSeen && !parser_->tooManyFields) refuse(414, "request target too long\n");
        else refuse(431, "request header fields too large\n");
        return;
    }
    if (ec) {
        if (isMalformed(ec)) refuse(400, "bad request\n");
        return;
    }
    if (parser_->is_done()) {
        respond(router_.answer(request_));
        return;
    }
    // Only a POST may carry a body we read (the probe control's); any other
    // request is answered without reading its body, and the connection closes.
    if (request_.method != "POST") {
        Response r = router_.answer(request_);
        r.close = true;
        respond(std::move(r));
        return;
    }
    if (parser_->content_length() && *parser_->content_length() > limits_.bodyBytes) {
        refuse(413, "request body too large\n");
        return;
    }
    parser_->body_limit(limits_.bodyBytes);
    stream_.expires_after(limits_.body);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->onBody(ec);
    });
}

void Connection::onBody(beast::error_code ec) {
    if (parser_->bodyTooLarge || ec == http::error::body_limit) refuse(413, "request body too large\n");
    else if (!ec) respond(router_.answer(request_));
    else if (isMalformed(ec)) refuse(400, "bad request\n");
}

void Connection::refuse(int status, std::string text) {
    Response r;
    r.text(status, std::move(text));
    r.close = true;
    respond(std::move(r));
}

void Connection::respond(Response response) {
    response_ = std::move(response);
    bool keepAlive = !response_.close && parser_->is_done() && parser_->keep_alive() &&
                     served_ + 1 < limits_.requestsPerConnection;
    response_.close = !keepAlive;
    if (response_.delayMs <= 0) {
        write();
        return;
    }
    timer_.expires_after(std::chrono::milliseconds(response_.delayMs));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->write();
    });
}

void Connection::write() {
    const Response& r = response_;
    bool noBody = r.status == 204 || r.status == 304;
    head_ = "HTTP/1.1 " + std::to_string(r.status) + " " + reasonOf(r.status) + "\r\n";
    for (const auto& [name, value] : commonHeaders) head_.append(name).append(": ").append(value).append("\r\n");
    head_ += "Date: " + httpNow() + "\r\n";
    for (const auto& [name, value] : r.headers) head_.append(name).append(": ").append(value).append("\r\n");
    if (!noBody) head_ += "Content-Length: " + std::to_string(r.length) + "\r\n";
    if (r.close) head_ += "Connection: close\r\n";
    head_ += "\r\n";
    std::array<asio::const_buffer, 2> buffers{asio::buffer(head_), asio::const_buffer{}};
    if (!noBody && !r.headOnly && r.body && r.length > 0) buffers[1] = asio::buffer(r.body->data() + r.offset, r.length);
    stream_.expires_after(limits_.write);
    asio::async_write(stream_, buffers, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->onWritten(ec);
    });
}

void Connection::onWritten(beast::error_code ec) {
    if (ec) return;
    ++served_;
    bool close = response_.close;
    response_ = Response{};  // lets go of the file it sent
    if (close) linger();
    else readRequest();
}

// Closing a socket with unread input resets it, and the client may lose the
// answer it has not read yet. So the sending half closes first and what the
// client still sends is read and dropped, for a short time and a few KB.
void Connection::linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    scratch_ = std::make_unique<std::array<char, 16 * 1024>>();
    drained_ = 0;
    stream_.expires_after(limits_.linger);
    drain();
}

void Connection::drain() {
    stream_.async_read_some(asio::buffer(*scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        self->drained_ += n;
        if (!ec && self->drained_ < self->limits_.bodyBytes) self->drain();
    });
}

}  // namespace serve
