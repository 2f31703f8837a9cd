// The listening socket of beltsim-serve: accepts connections with a deep
// backlog and caps how many are open, per client address and in all, so no
// one client can take the sockets every other client needs.
#pragma once

#include "Connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <memory>
#include <string>

namespace serve {

class Listener {
public:
    static constexpr int backlog = 1024;

    Listener(boost::asio::io_context& io, Router& router, const Limits& limits, int perAddress, std::size_t total);

    // Binds host:port (0: any free port); false with a message on failure.
    bool bind(const std::string& host, int port, std::string& error);
    int port() const;
    void start();

private:
    void accept();
    void onAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    Router& router_;
    const Limits& limits_;
    int perAddressLimit_;
    std::size_t totalLimit_;
    // Shared with the connections, which may outlive the listener at exit.
    struct Counts {
        std::map<std::string, int> perAddress;
        std::size_t open = 0;
    };
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace serve
