// Several processes on one registry folder: what one writes the other reads,
// and writers of different values lose nothing.
#include <gtest/gtest.h>

#include <nvplatform/registry.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RegistryTestUtil.h"
#include "TempDir.h"

using namespace regtest;

namespace {

// Runs fn in a forked child with a fresh registry cache; answers the child's
// exit code (fn returns 0 for success).
template <typename F>
pid_t spawn(F fn) {
    std::fflush(nullptr);  // the child must not print our buffered output again
    pid_t pid = ::fork();
    // Only the child takes this branch; rc stays 99 if fn throws, and _exit ends the child without
    // running the atexit handlers or the static destructors it copied from the parent.
    if (pid == 0) {
        int rc = 99;
        try {
            // The child drops the registry cache it inherited through fork, so it starts from what
            // is on disk.
            NvRegistryReset();
            rc = fn();
        } catch (...) {
        }
        ::_exit(rc);
    }
    // In the parent this is the child's id, or -1 if fork failed.
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    // -1 when the wait itself fails.
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    // A normal exit gives its code. A child ended by a signal gives 128 plus the signal number, so
    // a crash never reads as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

template <typename F>
int runChild(F fn) {
    return waitFor(spawn(fn));
}

TEST(RegistryProcess, OtherProcessReadsClosedChangesAndWeSeeItsChanges) {
    nvtest::TempRegistry reg;
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared", &k, nullptr), ERROR_SUCCESS);
    // The newline checks that value text survives the trip through the file unchanged.
    ASSERT_EQ(setString(k, "FromParent", "hello\nworld"), ERROR_SUCCESS);
    ASSERT_EQ(setDword(k, "Number", 42), ERROR_SUCCESS);
    // Closing the key lets the child see both values, as the test name has it.
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    // Each failing step in the child returns its own code from 1 to 4, so the code shows which
    // step failed.
    EXPECT_EQ(runChild([] {
                  HKEY c = 0;
                  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\shared", &c) != ERROR_SUCCESS)
                      return 1;
                  if (getString(c, "FromParent") != "hello\nworld" || getDword(c, "Number") != 42)
                      return 2;
                  if (setString(c, "FromChild", "hi") != ERROR_SUCCESS)
                      return 3;
                  return RegCloseKey(c) == ERROR_SUCCESS ? 0 : 4;
              }),
              0);

    // Without a reset: the cache notices the changed file.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", &k), ERROR_SUCCESS);
    // The handle was opened after the child wrote, and FromChild shows here without a reset.
    EXPECT_EQ(getString(k, "FromChild"), "hi");
    EXPECT_EQ(getString(k, "FromParent"), "hello\nworld");

    // A key deleted by another process fails cleanly through our handle.
    EXPECT_EQ(runChild([] { return RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Shared") == ERROR_SUCCESS ? 0 : 1; }),
              0);
    DWORD values = 0;
    // The handle was opened before another process deleted the tree. It can still be closed, but
    // queries and writes through it answer ERROR_KEY_DELETED.
    EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, &values, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(setString(k, "Late", "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // The key is gone from the file itself, not only from this handle.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", &k), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryProcess, PendingChangesMergeOntoAnotherProcessesWrite) {
    nvtest::TempRegistry reg;
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Merge", &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "Old", "1"), ERROR_SUCCESS);
    ASSERT_EQ(setString(k, "Both", "parent-before"), ERROR_SUCCESS);
    // The flush writes Old and Both="parent-before" so the child sees them; everything after this
    // stays pending in this process.
    ASSERT_EQ(RegFlushKey(k), ERROR_SUCCESS);

    // Our changes, not yet written.
    ASSERT_EQ(setString(k, "Mine", "parent"), ERROR_SUCCESS);
    // Both is changed again and ParentKey is created without a flush; the merge must keep these
    // over the child's file.
    ASSERT_EQ(setString(k, "Both", "parent-after"), ERROR_SUCCESS);
    HKEY sub = 0;
    ASSERT_EQ(RegCreateKeyExA(k, "ParentKey", &sub, nullptr), ERROR_SUCCESS);

    EXPECT_EQ(runChild([] {
                  HKEY c = 0;
                  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Merge\\ChildKey", &c, nullptr) != ERROR_SUCCESS)
                      return 1;
                  setString(c, "x", "y");
                  RegCloseKey(c);
                  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Merge", &c) != ERROR_SUCCESS)
                      return 2;
                  if (getString(c, "Mine") != "<missing>")
                      return 3;  // the parent has not written it yet
                  setString(c, "Theirs", "child");
                  // The child deletes Old, which this process still holds in its cache; the
                  // parent's read below must show it as missing.
                  RegDeleteValueA(c, "Old");
                  return RegCloseKey(c) == ERROR_SUCCESS ? 0 : 4;
              }),
              0);

    // Reading sees the other process's change with ours still on top.
    EXPECT_EQ(getString(k, "Theirs"), "child");
    // None of the parent's pending changes touched Old, so the child's delete wins.
    EXPECT_EQ(getString(k, "Old"), "<missing>");
    EXPECT_EQ(getString(k, "Mine"), "parent");
    RegCloseKey(sub);
    // Closing writes the pending changes onto the file the child changed; the second child then
    // checks the result from a fresh cache.
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    EXPECT_EQ(runChild([] {
                  HKEY c = 0;
                  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Merge", &c) != ERROR_SUCCESS)
                      return 1;
                  HKEY x = 0;
                  // Both must hold the parent's pending value, and both the parent's and the
                  // child's subkeys must survive the merge.
                  bool ok = getString(c, "Mine") == "parent" && getString(c, "Theirs") == "child" &&
                            getString(c, "Both") == "parent-after" && getString(c, "Old") == "<missing>" &&
                            RegOpenKeyExA(c, "ParentKey", &x) == ERROR_SUCCESS &&
                            RegOpenKeyExA(c, "ChildKey", &x) == ERROR_SUCCESS;
                  return ok ? 0 : 2;
              }),
              0);
}

TEST(RegistryProcess, PendingChangesAreWrittenAtNormalExit) {
    nvtest::TempRegistry reg;
    EXPECT_EQ(runChild([] {
                  HKEY c = 0;
                  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Unclosed", &c, nullptr) != ERROR_SUCCESS)
                      return 1;
                  setString(c, "v", "saved at exit");
                  std::exit(0);  // the handle is never closed
                  // This line is never reached; it gives the lambda its int return type.
                  return 0;
              }),
              0);
    HKEY k = 0;
    // The value can only be found if the child's pending change was written when it exited through
    // std::exit.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Unclosed", &k), ERROR_SUCCESS);
    EXPECT_EQ(getString(k, "v"), "saved at exit");
    RegCloseKey(k);
}

TEST(RegistryProcess, ConcurrentWritersLoseNothing) {
    nvtest::TempRegistry reg;
    constexpr int kProcesses = 2;
    constexpr int kWrites = 200;
    pid_t pids[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        // Each child opens, writes and closes the same key 200 times, so the two children's writes
        // interleave on one file.
        pids[p] = spawn([p] {
            for (int i = 0; i < kWrites; ++i) {
                HKEY c = 0;
                if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Race", &c, nullptr) != ERROR_SUCCESS)
                    return 1;
                // The name is unique per process and iteration, for example "p1_37", so no two
                // writes touch the same value.
                const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                if (setDword(c, name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
                    return 2;
                if (i % 50 == 0) {  // keys too, not only values
                    HKEY s = 0;
                    if (RegCreateKeyExA(c, name.c_str(), &s, nullptr) != ERROR_SUCCESS)
                        return 3;
                    RegCloseKey(s);
                }
                if (RegCloseKey(c) != ERROR_SUCCESS)
                    return 4;
            }
            return 0;
        });
        // A pid of -1 means fork failed.
        ASSERT_GT(pids[p], 0);
    }
    for (pid_t pid : pids)
        EXPECT_EQ(waitFor(pid), 0);

    // The reset makes the counts below come from the file and not from this process's cache.
    NvRegistryReset();
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", &k), ERROR_SUCCESS);
    DWORD values = 0, subs = 0;
    ASSERT_EQ(RegQueryInfoKeyA(k, &subs, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // The count is 2 × 200 = 400 values. Subkeys come at i = 0, 50, 100 and 150 in each process,
    // so there are 2 × 4 = 8.
    EXPECT_EQ(values, static_cast<DWORD>(kProcesses * kWrites));
    EXPECT_EQ(subs, static_cast<DWORD>(kProcesses * kWrites / 50));
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(getDword(k, ("p" + std::to_string(p) + "_" + std::to_string(i)).c_str()), i);
    RegCloseKey(k);
}

}  // namespace
