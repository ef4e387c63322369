#include <gtest/gtest.h>

#include "probe.h"

using engine::Event;

namespace {

struct Listener : engine::Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  Event<int>* event = nullptr;
  Listener* other = nullptr;

  void A(int v) { log->push_back(id + ".A" + std::to_string(v)); }
  void B(int v) { log->push_back(id + ".B" + std::to_string(v)); }
  // Changes the list while a raise runs.
  void AddOther(int v) {
    log->push_back(id + ".add" + std::to_string(v));
    event->Subscribe(other, &Listener::A);
  }
  void RemoveOther(int v) {
    log->push_back(id + ".remove" + std::to_string(v));
    event->Unsubscribe(other, &Listener::A);
  }
  // Takes `other` off when it is on, puts it on when it is not.
  void ToggleOther(int v) {
    log->push_back(id + ".toggle" + std::to_string(v));
    if (on) {
      event->Unsubscribe(other, &Listener::A);
    } else {
      event->Subscribe(other, &Listener::A);
    }
    on = !on;
    if (v == nestAt) event->Raise(v * 10);
  }
  bool on = false;
  int nestAt = -1;
  // Makes room in the list while a raise runs.
  void Reserve(int v) {
    log->push_back(id + ".reserve" + std::to_string(v));
    event->Reserve(1000);
  }
  void RaiseNested(int v) {
    log->push_back(id + ".nested" + std::to_string(v));
    if (v == 1) event->Raise(2);
  }
};

struct Events : testing::Test {
  engine::World world;
  std::vector<std::string> log;
  Event<int> event;
  Listener& Make(const char* id) {
    Listener& l = world.CreateObject(id).Add<Listener>();
    l.log = &log;
    l.id = id;
    l.event = &event;
    return l;
  }
};

TEST_F(Events, SubscribersRunInOrderAndTwiceWhenSubscribedTwice) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  event.Subscribe(&x, &Listener::A);
  event.Subscribe(&y, &Listener::A);
  event.Subscribe(&x, &Listener::A);
  event.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"x.A1", "y.A1", "x.A1"}));
}

TEST_F(Events, UnsubscribeRemovesTheMostRecentEqualPairOnly) {
  Listener& x = Make("x");
  event.Subscribe(&x, &Listener::A);
  event.Subscribe(&x, &Listener::B);
  event.Subscribe(&x, &Listener::A);
  event.Unsubscribe(&x, &Listener::A);
  event.Unsubscribe(&x, &Listener::A);
  event.Unsubscribe(&x, &Listener::A);  // absent now: nothing happens
  event.Raise(1);
  EXPECT_EQ(log, std::vector<std::string>{"x.B1"});
}

TEST_F(Events, ARaiseUsesTheListAsItStoodWhenItBegan) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  x.other = &y;
  event.Subscribe(&x, &Listener::AddOther);
  event.Raise(1);  // y is added during the raise: not called this time
  event.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"x.add1", "x.add2", "y.A2"}));

  log.clear();
  event.Clear();
  event.Subscribe(&x, &Listener::RemoveOther);
  event.Subscribe(&y, &Listener::A);
  event.Raise(3);  // y is removed during the raise: still called this time
  event.Raise(4);
  EXPECT_EQ(log, (std::vector<std::string>{"x.remove3", "y.A3", "x.remove4"}));
}

// A change during a raise leaves the walked list to it and takes back an earlier one: over many
// such changes, nested ones too, each raise still sees the list as it stood when it began.
TEST_F(Events, ChangesDuringRaisesOverAndOverKeepEachRaisesList) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  x.other = &y;
  x.nestAt = 3;
  event.Subscribe(&x, &Listener::ToggleOther);
  for (int v = 1; v <= 5; ++v) event.Raise(v);
  EXPECT_EQ(log, (std::vector<std::string>{"x.toggle1",                         // y on
                                           "x.toggle2", "y.A2",                 // y off
                                           "x.toggle3", "x.toggle30", "y.A30",  // on, off
                                           "x.toggle4",                         // y on
                                           "x.toggle5", "y.A5"}));              // y off
  EXPECT_EQ(event.Count(), 1u);
}

// Room made while a raise walks the list (a level starting from an event's handler) leaves the
// walked list where it is: the raise goes on through it.
TEST_F(Events, RoomMadeDuringARaiseLeavesTheRaiseItsList) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  x.other = &y;
  x.nestAt = 1;
  event.Subscribe(&x, &Listener::ToggleOther);  // y on, and a raise inside: changes of list
  event.Subscribe(&x, &Listener::Reserve);
  event.Subscribe(&y, &Listener::B);
  event.Raise(1);
  event.Raise(2);  // puts y.A back on, for the raises after it
  EXPECT_EQ(log,
            (std::vector<std::string>{"x.toggle1", "x.toggle10", "x.reserve10", "y.B10", "y.A10",
                                      "x.reserve1", "y.B1", "x.toggle2", "x.reserve2", "y.B2"}));
}

TEST_F(Events, NestedRaisesRunInsideTheOuterOne) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  event.Subscribe(&x, &Listener::RaiseNested);
  event.Subscribe(&y, &Listener::A);
  event.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"x.nested1", "x.nested2", "y.A2", "y.A1"}));
}

// Components often subscribe through an interface they implement.
struct Hearer {
  virtual ~Hearer() = default;
  virtual void Hear(int v) = 0;
};
struct HearingListener : engine::Component, Hearer {
  std::vector<std::string>* log = nullptr;
  // Appended rather than `"h" + std::to_string(v)`: GCC 12 at -O3 sees a false overlap in the
  // insert that operator+ does there (-Wrestrict).
  void Hear(int v) override { log->push_back(std::string("h").append(std::to_string(v))); }
};

TEST_F(Events, ADestroyedSubscriberIsSkipped) {
  Listener& x = Make("x");
  Listener& y = Make("y");
  HearingListener& h = world.CreateObject("h").Add<HearingListener>();
  h.log = &log;
  Event<int> heard;
  event.Subscribe(&x, &Listener::A);
  event.Subscribe(&y, &Listener::A);
  heard.Subscribe(static_cast<Hearer*>(&h), &Hearer::Hear);
  engine::Destroy(x.object());
  engine::Destroy(h.object());
  world.Frame(1.f / 60.f);
  event.Raise(1);
  heard.Raise(2);
  EXPECT_EQ(log, std::vector<std::string>{"y.A1"});
  EXPECT_EQ(event.Count(), 1u) << "the dead subscriber leaves the list after the raise";
  EXPECT_EQ(heard.Count(), 0u);
}

}  // namespace
