#pragma once

#include <map>

#include "skins/ObserverImpl.h"

namespace kx520 {

// Remembers the observers it was subscribed to, so that it can leave them
// all. It leaves them when destroyed too: an observer that outlives it
// (the process-wide one does) never calls a receiver that is gone.
template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    using Observer = ObserverImplBase<ReturnT, ParamT>;

    ReceiverImpl() = default;
    ReceiverImpl(const ReceiverImpl&) = delete;
    ReceiverImpl& operator=(const ReceiverImpl&) = delete;
    ~ReceiverImpl() override { ReceiverImpl::UnlinkAll(); }

    int LinkObserver(Observer* observer) override {
        m_observers[m_next++] = observer;
        return static_cast<int>(m_observers.size());
    }

    void UnlinkAll() override {
        const auto observers = m_observers;
        m_observers.clear();
        for (const auto& [number, observer] : observers) {
            observer->Unsubscribe(this);
        }
    }

    void UnlinkObserver(Observer* observer) override {
        std::erase_if(m_observers, [observer](const auto& entry) { return entry.second == observer; });
    }

    ReturnT OnPublish(ParamT) override { return ReturnT{}; }
    ReturnT OnPublishReply(ParamT, Observer*) override { return ReturnT{}; }

private:
    std::map<int, Observer*> m_observers;
    int m_next = 0;
};

}  // namespace kx520
