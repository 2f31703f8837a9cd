/*
 * Runs a single accept loop on the shared io_context: an accept is outstanding, its handler deals
 * with the result, and then it arms the next one. A socket under both limits becomes a Connection,
 * which keeps itself alive after start(); one over a limit gets a canned 503 and is closed. The
 * per-address and total counts live in a shared block that each connection's close callback
 * decrements. bind() has to succeed before start().
 */
#include "Listener.h"

#include <array>
#include <memory>

namespace asio = boost::asio;
using boost::system::error_code;

namespace serve {

namespace {

// Content-Length 21 is the 20 letters and spaces of the text plus its newline, so the two must
// change together.
constexpr std::string_view tooMany =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 21\r\n"
    "Retry-After: 1\r\nConnection: close\r\n\r\ntoo many connections\n";

}  // namespace

Listener::Listener(asio::io_context& io, Router& router, const Limits& limits, int perAddress, std::size_t total)
    : acceptor_(io), retry_(io), router_(router), limits_(limits), perAddressLimit_(perAddress), totalLimit_(total) {}

// Each step runs only if the ones before it succeeded, so error holds the message of the first
// failure. The host must be a literal address, since make_address does no name lookup.
bool Listener::bind(const std::string& host, int port, std::string& error) {
    error_code ec;
    asio::ip::address address = asio::ip::make_address(host, ec);
    asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    if (!ec) acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(backlog, ec);
    if (ec) error = ec.message();
    return !ec;
}

int Listener::port() const {
    error_code ec;
    return acceptor_.local_endpoint(ec).port();
}

void Listener::start() { accept(); }

void Listener::accept() {
    acceptor_.async_accept([this](error_code ec, asio::ip::tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void Listener::onAccept(error_code ec, asio::ip::tcp::socket socket) {
    // The acceptor is being closed or destroyed, so return before touching any member.
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
        // Out of descriptors or a transient failure: try again shortly
        // rather than spinning on it.
        retry_.expires_after(std::chrono::milliseconds(50));
        retry_.async_wait([this](error_code e) {
            if (!e) accept();
        });
        return;
    }
    error_code ignored;
    std::string address = socket.remote_endpoint(ignored).address().to_string();
    Counts& counts = *counts_;
    // The lookup inserts a zero for a new address. The reference stays valid because map nodes do
    // not move.
    int& fromThere = counts.perAddress[address];
    if (fromThere >= perAddressLimit_ || counts.open >= totalLimit_) {
        // Told why in a few bytes, without waiting for it to be read. What
        // the client has sent already is read first: closing on unread
        // input would reset the connection and could lose the answer.
        socket.non_blocking(true, ignored);
        // The socket is non-blocking, so neither this nor the reads below can stall the shared
        // thread; the reads end at the first error, would-block and end of stream included, or
        // after 64 KB.
        socket.send(asio::buffer(tooMany.data(), tooMany.size()), 0, ignored);
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        std::array<char, 4096> scratch;
        for (int i = 0; i < 16; ++i) {
            error_code readError;
            socket.receive(asio::buffer(scratch), 0, readError);
            if (readError) break;
        }
        // Drops the zero entry made by the lookup above, so addresses refused on the total limit
        // do not pile up in the map.
        if (fromThere == 0) counts.perAddress.erase(address);
        accept();
        return;
    }
    ++fromThere;
    ++counts.open;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Holds the counts block and not this, because a connection may close after the listener is
    // gone.
    auto onClose = [counts = counts_, address] {
        --counts->open;
        auto it = counts->perAddress.find(address);
        if (it != counts->perAddress.end() && --it->second == 0) counts->perAddress.erase(it);
    };
    auto connection = std::make_shared<Connection>(std::move(socket), address, router_, limits_, onClose);
    connection->start();
    accept();
}

}  // namespace serve
