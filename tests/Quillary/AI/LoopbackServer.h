#pragma once

#include <QString>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace aitest {

// A web server on 127.0.0.1 (a free port, its own thread) that records every request and answers
// with the handler the test sets. Slow handlers wait with wait(), which the destructor ends, so a
// test never waits for a handler the client has given up on.
class LoopbackServer
{
public:
    struct Recorded
    {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;

        std::string header(const char *name) const
        {
            const auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
        nlohmann::json json() const { return nlohmann::json::parse(body); }
    };
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    LoopbackServer()
    {
        auto record = [this](const httplib::Request &request, httplib::Response &response) {
            Handler handler;
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back({request.method, request.path, request.headers, request.body});
                handler = m_handler;
            }
            handler(request, response);
        };
        m_server.Post(".*", record);
        m_server.Get(".*", record);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackServer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void answer(Handler handler)
    {
        const std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }
    // A fixed answer.
    void answer(int status, std::string body, std::string type = "application/json")
    {
        answer([status, body = std::move(body),
                type = std::move(type)](const httplib::Request &, httplib::Response &response) {
            response.status = status;
            response.set_content(body, type.c_str());
        });
    }

    std::vector<Recorded> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    size_t requestCount() const { return requests().size(); }

    // For handlers: waits until the time is up or the server stops.
    void wait(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, time, [this] { return m_stopping; });
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    Handler m_handler
        = [](const httplib::Request &, httplib::Response &response) { response.status = 500; };
    std::vector<Recorded> m_requests;
};

// A bare listening socket on 127.0.0.1 that answers each of its first `connections` requests with
// the start of a body and then holds the connection, to see whether the client closes it.
class HoldingServer
{
public:
    explicit HoldingServer(int connections = 1)
        : m_connections(connections)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, connections);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~HoldingServer()
    {
        m_stop = true;
        m_thread.join();
        for (std::thread &holder : m_holders) {
            holder.join();
        }
        ::close(m_listener);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool requested() const { return m_requested > 0; }
    int requestCount() const { return m_requested; }
    // Whether the client closed every connection that was made.
    bool closedByClient() const { return m_requested > 0 && m_closed == m_requested; }
    int closedCount() const { return m_closed; }

private:
    // Waits until the socket can be read or the server stops.
    bool readable(int socket)
    {
        while (!m_stop) {
            pollfd entry {socket, POLLIN, 0};
            if (::poll(&entry, 1, 50) > 0) {
                return true;
            }
        }
        return false;
    }
    void serve()
    {
        for (int served = 0; served < m_connections; ++served) {
            if (!readable(m_listener)) {
                return;
            }
            const int connection = ::accept(m_listener, nullptr, nullptr);
            m_holders.emplace_back([this, connection] { hold(connection); });
        }
    }
    void hold(int connection)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && readable(connection)) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        ++m_requested;
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Content-Length: 1000\r\n\r\n{\"choices\":";
        ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        // The rest of the request body, then nothing more until the client goes away.
        while (readable(connection)) {
            if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
                ++m_closed;
                break;
            }
        }
        ::close(connection);
    }

    int m_connections;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::vector<std::thread> m_holders;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_requested {0};
    std::atomic<int> m_closed {0};
};

} // namespace aitest
