#pragma once
// A test program linked with counting_new replaces the global operator new with one that counts,
// so a test can show that a piece of work makes no heap allocation once it has been given room.
namespace test_support {
long Allocations();
}
