// One client connection of beltsim-serve: reads requests one after another
// (pipelined ones too, answered in order), hands each to the router and
// writes its answer. All connections share one thread and one io_context, so
// a slow or idle client only holds its own socket and a few KB.
//
// Every wait has a deadline: the first byte of a request (idle keep-alive),
// the rest of its header, its body and the writing of its answer. The header
// is capped in bytes and in fields while it is read. Only a POST's body is
// read (the probe control's), at most 64 KB of it in any transfer coding; any
// other body is left unread and the connection closes after the answer.
#pragma once

#include "Router.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace serve {

struct Limits {
    std::chrono::milliseconds idle{5000};       // keep-alive: waiting for a request's first byte
    std::chrono::milliseconds header{10000};    // the rest of a request's header
    std::chrono::milliseconds body{10000};      // a body we read
    std::chrono::milliseconds write{60000};     // writing one answer
    std::chrono::milliseconds linger{1000};     // reading what a refused client still sends
    std::uint32_t headerBytes = 16 * 1024;      // request line and fields
    std::size_t headerFields = 100;
    std::size_t targetBytes = 8 * 1024;         // the path and query of one request
    std::uint64_t bodyBytes = 64 * 1024;        // the most of a body read, in any transfer coding
    int requestsPerConnection = 100;
};

class RequestParser;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // onClose runs once, when the connection is gone.
    Connection(boost::asio::ip::tcp::socket socket, std::string remoteAddress, Router& router,
               const Limits& limits, std::function<void()> onClose);
    ~Connection();

    void start();

private:
    void readRequest();
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void onBody(boost::beast::error_code ec);
    void refuse(int status, std::string text);
    void respond(Response response);
    void write();
    void onWritten(boost::beast::error_code ec);
    void linger();
    void drain();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer timer_;
    Router& router_;
    const Limits& limits_;
    std::function<void()> onClose_;
    std::string remoteAddress_;
    Request request_;
    std::unique_ptr<RequestParser> parser_;
    Response response_;
    std::string head_;
    int served_ = 0;
    std::uint64_t drained_ = 0;
    std::unique_ptr<std::array<char, 16 * 1024>> scratch_;
};

}  // namespace serve
