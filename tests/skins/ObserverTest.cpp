// The observer and receiver templates: order of delivery, leaving while
// being told, and a receiver that dies before its observer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skins/ReceiverImpl.h"
#include "skins/SkinObserver.h"

namespace kx520 {
namespace {

using Observer = ObserverImpl<int, SkinChangedParam>;

// Writes what it is told to a shared log, and may act on the observer
// while it is told.
class Recorder : public ReceiverImpl<int, SkinChangedParam> {
public:
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    int OnPublish(SkinChangedParam param) override {
        m_log.push_back(m_name + ":" + (param.useColour ? "colour" : param.backgroundImage));
        if (onPublish) {
            onPublish();
        }
        return 1;
    }
    int OnPublishReply(SkinChangedParam param, ObserverImplBase<int, SkinChangedParam>* from) override {
        m_log.push_back(m_name + ":reply:" + param.backgroundImage);
        replyFrom = from;
        return 1;
    }

    std::function<void()> onPublish;
    ObserverImplBase<int, SkinChangedParam>* replyFrom = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

SkinChangedParam Image(const char* name) {
    return SkinChangedParam{false, 0, name};
}

TEST(SkinObserver, ReceiversAreToldInSubscriptionOrderAndNullIsIgnored) {
    std::vector<std::string> log;
    Observer observer;
    Recorder a("a", log);
    Recorder b("b", log);
    Recorder c("c", log);
    observer.Subscribe(&b);
    observer.Subscribe(nullptr);
    observer.Subscribe(&a);
    observer.Subscribe(&c);
    EXPECT_EQ(observer.Count(), 3u);
    observer.Publish(Image("x.png"));
    EXPECT_EQ(log, (std::vector<std::string>{"b:x.png", "a:x.png", "c:x.png"}));
    log.clear();
    observer.PublishReply(Image("y.png"));
    EXPECT_EQ(log, (std::vector<std::string>{"b:reply:y.png", "a:reply:y.png", "c:reply:y.png"}));
    EXPECT_EQ(a.replyFrom, &observer);
}

TEST(SkinObserver, UnsubscribeTakesTheFirstEntryOfTheReceiverOnly) {
    std::vector<std::string> log;
    Observer observer;
    Recorder a("a", log);
    observer.Subscribe(&a);
    observer.Subscribe(&a);
    observer.Unsubscribe(&a);
    observer.Publish(Image("once.png"));
    EXPECT_EQ(log, std::vector<std::string>{"a:once.png"});
}

TEST(SkinObserver, AReceiverLeavingWhileToldStopsItsOwnAndLaterDeliveriesOnly) {
    std::vector<std::string> log;
    Observer observer;
    Recorder a("a", log);
    Recorder b("b", log);
    Recorder c("c", log);
    observer.Subscribe(&a);
    observer.Subscribe(&b);
    observer.Subscribe(&c);
    // a takes c off the list: c is not told, b still is.
    a.onPublish = [&] { observer.Unsubscribe(&c); };
    observer.Publish(Image("1"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
    // b leaves every observer while told.
    log.clear();
    a.onPublish = nullptr;
    b.onPublish = [&] { b.UnlinkAll(); };
    observer.Publish(Image("2"));
    observer.Publish(Image("3"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "a:3"}));
}

TEST(SkinObserver, ADestroyedReceiverIsNeverToldAgain) {
    std::vector<std::string> log;
    Observer first;
    Observer second;
    Recorder kept("kept", log);
    first.Subscribe(&kept);
    {
        Recorder gone("gone", log);
        first.Subscribe(&gone);
        second.Subscribe(&gone);
        EXPECT_EQ(first.Count(), 2u);
    }
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 0u);
    first.Publish(Image("after"));
    second.Publish(Image("after"));
    EXPECT_EQ(log, std::vector<std::string>{"kept:after"});
}

TEST(SkinObserver, AnObserverThatGoesFirstIsForgottenByItsReceivers) {
    ReceiverImpl<int, SkinChangedParam> receiver;
    Observer kept;
    {
        Observer gone;
        gone.Subscribe(&receiver);
        kept.Subscribe(&receiver);
    }
    // Only the observer still there is linked (and left at the end).
    Observer another;
    EXPECT_EQ(receiver.LinkObserver(&another), 2);
    receiver.UnlinkAll();
    EXPECT_EQ(kept.Count(), 0u);
}

TEST(SkinObserver, TheProcessHasOneObserverAndAPlainReceiverAnswersZero) {
    EXPECT_EQ(&SkinObserver(), &SkinObserver());
    Observer one;  // outlive the receiver, which leaves them when it goes
    Observer two;
    ReceiverImpl<int, SkinChangedParam> plain;
    EXPECT_EQ(plain.OnPublish(Image("x")), 0);
    EXPECT_EQ(plain.OnPublishReply(Image("x"), nullptr), 0);
    EXPECT_EQ(plain.LinkObserver(&one), 1);
    EXPECT_EQ(plain.LinkObserver(&two), 2);
}

}  // namespace
}  // namespace kx520
