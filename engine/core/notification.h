// Named notifications posted to whoever listens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tdm {

class NotificationCenter {
public:
    static NotificationCenter& instance();

    using Callback = std::function<void(std::string_view name)>;
    // `owner` identifies the observer for removal; it is not retained.
    void addObserver(const void* owner, std::string_view name, Callback cb);
    void removeObserver(const void* owner, std::string_view name);
    void removeAllObservers(const void* owner);
    void postNotification(std::string_view name);

    // Sees every post (the headless driver reports them).
    void setMonitor(Callback cb) { monitor_ = std::move(cb); }
    void clear();

private:
    struct Observer {
        const void* owner;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    Callback monitor_;
    int posting_ = 0;
};

}  // namespace tdm
