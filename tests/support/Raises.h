// EXPECT_RAISES(statement, ExceptionClass, "message"): the statement raises that class (or one
// derived from it) with exactly that message.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Runs the statement in a try block and records whether the expected class was caught. The message
// is compared inside the handler, so a wrong text and a missing exception fail separately. An
// exception of an unrelated class passes through to the caller. Both checks are EXPECTs, so the
// test carries on after a failure.
#define EXPECT_RAISES(statement, ExceptionClass, message)                                   \
  do {                                                                                      \
    bool raised_ = false;                                                                   \
    try {                                                                                   \
      statement;                                                                            \
    } catch (const ExceptionClass& e_) {                                                    \
      raised_ = true;                                                                       \
      EXPECT_EQ(std::string(e_.Message), std::string(message));                             \
    }                                                                                       \
    EXPECT_TRUE(raised_) << "expected " #ExceptionClass " from " #statement;                \
  } while (false)
