#pragma once

namespace tw {

// A test probe for kill tests of the real program. With VANTOR_PROGRESS_FD
// set to an open descriptor, each point writes its name and a line end to
// it; with VANTOR_PROGRESS_ACK_FD too, it then waits for one byte on that
// one, so that the test can kill the program at a point it chose without
// any timing. Without them a point does nothing.
void progressPoint(const char* name);

// An injected full disk for tests of the real program: with
// VANTOR_SAVE_FULL_AFTER naming a progress point, once that point has
// passed the save database may write VANTOR_SAVE_WRITE_BUDGET more bytes
// (0 when unset); every write beyond fails as a full disk would. True when
// this write of `bytes` must fail.
bool injectedDiskFull(long long bytes);

}  // namespace tw
