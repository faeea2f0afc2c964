#pragma once

#include <map>

namespace kx520 {

template <typename ReturnT, typename ParamT>
class ReceiverImplBase;

// Something that publishes values of ParamT to the receivers subscribed.
template <typename ReturnT, typename ParamT>
class ObserverImplBase {
public:
    using Receiver = ReceiverImplBase<ReturnT, ParamT>;

    virtual ~ObserverImplBase() = default;
    virtual void Subscribe(Receiver* receiver) = 0;
    virtual void Unsubscribe(Receiver* receiver) = 0;
    virtual void Publish(ParamT param) = 0;
    virtual void PublishReply(ParamT param) = 0;
};

// Something that takes what the observers it is linked to publish.
template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
public:
    using Observer = ObserverImplBase<ReturnT, ParamT>;

    virtual ~ReceiverImplBase() = default;
    virtual int LinkObserver(Observer* observer) = 0;
    virtual void UnlinkAll() = 0;
    // An observer that goes away: forget every link to it.
    virtual void UnlinkObserver(Observer* observer) = 0;
    virtual ReturnT OnPublish(ParamT param) = 0;
    virtual ReturnT OnPublishReply(ParamT param, Observer* observer) = 0;
};

// Keeps its receivers in subscription order and tells them all, one after
// the other, on the calling thread.
template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    using Receiver = ReceiverImplBase<ReturnT, ParamT>;

    ObserverImpl() = default;
    ObserverImpl(const ObserverImpl&) = delete;
    ObserverImpl& operator=(const ObserverImpl&) = delete;
    // Receivers that outlive it never reach it again.
    ~ObserverImpl() override {
        const auto receivers = m_receivers;
        m_receivers.clear();
        for (const auto& [number, receiver] : receivers) {
            receiver->UnlinkObserver(this);
        }
    }

    void Subscribe(Receiver* receiver) override {
        if (receiver == nullptr) {
            return;
        }
        m_receivers[m_next++] = receiver;
        receiver->LinkObserver(this);
    }

    void Unsubscribe(Receiver* receiver) override {
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }

    // A receiver may unsubscribe (itself or another) while it is told: the
    // walk goes over a copy and skips whoever left meanwhile.
    void Publish(ParamT param) override {
        const auto receivers = m_receivers;
        for (const auto& [number, receiver] : receivers) {
            if (Holds(number, receiver)) {
                receiver->OnPublish(param);
            }
        }
    }

    void PublishReply(ParamT param) override {
        const auto receivers = m_receivers;
        for (const auto& [number, receiver] : receivers) {
            if (Holds(number, receiver)) {
                receiver->OnPublishReply(param, this);
            }
        }
    }

    std::size_t Count() const { return m_receivers.size(); }

private:
    bool Holds(int number, Receiver* receiver) const {
        const auto it = m_receivers.find(number);
        return it != m_receivers.end() && it->second == receiver;
    }

    std::map<int, Receiver*> m_receivers;
    int m_next = 0;
};

}  // namespace kx520
