#pragma once
// The audio tests' program counts its heap allocations (counting_new.cpp replaces the global
// operator new), so a test can show that playing and mixing make none.
namespace audio_test {
long Allocations();
}
