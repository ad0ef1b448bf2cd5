#pragma once

namespace kivo {

// A small decimal number per thread, as the start-up log lines show it: the first thread that asks
// gets 1, every other thread the next free number.
int ThreadNumber();

}  // namespace kivo
