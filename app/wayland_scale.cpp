// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland compositor's largest output scale, asked in the Wayland wire
// protocol itself: a start on X11, which never asks, loads no Wayland
// library for it. Two round trips on one connection, as libwayland-client
// would make them; whatever the compositor sends is checked before use.
#include "startup.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef Q_OS_WIN
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace startup {

#ifndef Q_OS_WIN

namespace {

// The protocol's own numbers: object 1 is the display, the client numbers
// its objects from 2.
constexpr std::uint32_t Display = 1, Registry = 2, FirstSync = 3;
constexpr std::uint32_t DisplaySync = 0, DisplayGetRegistry = 1, DisplayError = 0;
constexpr std::uint32_t RegistryBind = 0, RegistryGlobal = 0, CallbackDone = 0;
constexpr std::uint32_t OutputScale = 3;
// Version 2 is the first to tell the scale; asking for no more keeps the
// events to those known here.
constexpr std::uint32_t OutputVersion = 2;
constexpr std::size_t MaximumMessage = 4096; // the protocol's own limit
constexpr auto Patience = std::chrono::seconds(2);

struct Message {
    std::uint32_t object = 0, opcode = 0;
    std::string body; // the arguments
};

// Reads a message's arguments in order, each checked against its end.
class Arguments {
public:
    explicit Arguments(const std::string &body) : body_(body) {}
    std::optional<std::uint32_t> word()
    {
        if (at_ + 4 > body_.size())
            return std::nullopt;
        std::uint32_t value;
        std::memcpy(&value, body_.data() + at_, 4);
        at_ += 4;
        return value;
    }
    std::optional<std::string_view> string()
    {
        const auto length = word(); // with its terminating zero
        if (!length || *length == 0 || *length > body_.size() - at_)
            return std::nullopt;
        const std::string_view text(body_.data() + at_, *length - 1);
        at_ += (*length + 3) & ~std::size_t(3);
        return at_ <= body_.size() ? std::optional(text) : std::nullopt;
    }

private:
    const std::string &body_;
    std::size_t at_ = 0;
};

class Connection {
public:
    Connection() : deadline_(std::chrono::steady_clock::now() + Patience) {}
    ~Connection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool open()
    {
        // As libwayland-client finds it: a name in the runtime folder, or a
        // path of its own.
        const char *name = std::getenv("WAYLAND_DISPLAY");
        std::string path = name && *name ? name : "wayland-0";
        if (path.front() != '/') {
            const char *runtime = std::getenv("XDG_RUNTIME_DIR");
            if (!runtime || !*runtime)
                return false;
            path = std::string(runtime) + '/' + path;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return fd_ >= 0 &&
               ::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }

    bool send(std::uint32_t object, std::uint32_t opcode, const std::string &arguments)
    {
        std::string message(8, '\0');
        const std::uint32_t sizeAndOpcode = std::uint32_t(8 + arguments.size()) << 16 | opcode;
        std::memcpy(message.data(), &object, 4);
        std::memcpy(message.data() + 4, &sizeAndOpcode, 4);
        message += arguments;
        return ::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size());
    }

    // The next message, or nothing once the compositor has hung up, sent
    // what no compositor sends, or kept quiet too long.
    std::optional<Message> next()
    {
        while (true) {
            if (buffer_.size() >= 8) {
                std::uint32_t object, sizeAndOpcode;
                std::memcpy(&object, buffer_.data(), 4);
                std::memcpy(&sizeAndOpcode, buffer_.data() + 4, 4);
                const std::size_t size = sizeAndOpcode >> 16;
                if (size < 8 || size % 4 || size > MaximumMessage)
                    return std::nullopt;
                if (buffer_.size() >= size) {
                    Message message{object, sizeAndOpcode & 0xFFFF, buffer_.substr(8, size - 8)};
                    buffer_.erase(0, size);
                    return message;
                }
            }
            if (!receive())
                return std::nullopt;
        }
    }

private:
    bool receive()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        pollfd wait{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) != 1)
            return false;
        char chunk[MaximumMessage];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer_.append(chunk, std::size_t(got));
        return true;
    }

    int fd_ = -1;
    std::string buffer_;
    std::chrono::steady_clock::time_point deadline_;
};

std::string word(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

std::string string(std::string_view text)
{
    std::string encoded = word(std::uint32_t(text.size() + 1));
    encoded += text;
    encoded.append(4 - text.size() % 4, '\0'); // its zero, then padding
    return encoded;
}

// Reads until the callback `sync` is done, handing every other message to
// `take`; false on an error from the compositor or a broken connection.
template <typename Take> bool roundTrip(Connection &connection, std::uint32_t sync, Take take)
{
    if (!connection.send(Display, DisplaySync, word(sync)))
        return false;
    while (const std::optional<Message> message = connection.next()) {
        if (message->object == Display && message->opcode == DisplayError)
            return false;
        if (message->object == sync && message->opcode == CallbackDone)
            return true;
        take(*message);
    }
    return false;
}

} // namespace

int waylandScale()
{
    Connection connection;
    if (!connection.open() || !connection.send(Display, DisplayGetRegistry, word(Registry)))
        return 0;
    std::vector<std::uint32_t> outputs; // their global names
    if (!roundTrip(connection, FirstSync, [&](const Message &message) {
            if (message.object != Registry || message.opcode != RegistryGlobal)
                return;
            Arguments arguments(message.body);
            const auto name = arguments.word();
            const auto interface = arguments.string();
            const auto version = arguments.word();
            if (name && interface == "wl_output" && version && *version >= OutputVersion)
                outputs.push_back(*name);
        }))
        return 0;
    if (outputs.empty())
        return 0;

    const std::uint32_t firstOutput = FirstSync + 1;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!connection.send(Registry, RegistryBind,
                             word(outputs[i]) + string("wl_output") + word(OutputVersion) +
                                 word(firstOutput + std::uint32_t(i))))
            return 0;
    }
    const std::uint32_t lastOutput = firstOutput + std::uint32_t(outputs.size()) - 1;
    int scale = 1; // until an output says otherwise
    if (!roundTrip(connection, lastOutput + 1, [&](const Message &message) {
            if (message.object < firstOutput || message.object > lastOutput ||
                message.opcode != OutputScale)
                return;
            Arguments arguments(message.body);
            if (const auto factor = arguments.word())
                scale = std::max(scale, int(std::int32_t(*factor)));
        }))
        return 0;
    return scale;
}

#else

int waylandScale()
{
    return 0;
}

#endif

} // namespace startup
