/*
 * Checks PasswordHasher at 2000 iterations. The stored form starts with the scheme and the
 * iteration count and does not contain the clear password. Two hashes of the same password differ
 * because of the random salt. verify accepts only the exact password and rejects every empty,
 * truncated, foreign-scheme, non-numeric or mismatched stored string listed.
 */
#include <gtest/gtest.h>

#include "password_hash.hpp"

namespace orvex::service {
namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndUsesARandomSalt) {
  const PasswordHasher hasher(2000);
  const std::string stored = hasher.hash("correct horse");
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$2000$", 0), 0u);
  EXPECT_EQ(stored.find("correct horse"), std::string::npos);
  EXPECT_NE(stored, hasher.hash("correct horse"));
  EXPECT_TRUE(PasswordHasher::verify("correct horse", stored));
  for (const char* wrong : {"correct horsE", "", "correct horse "}) EXPECT_FALSE(PasswordHasher::verify(wrong, stored)) << wrong;
  for (const char* damaged : {"", "pbkdf2-sha256$2000$abc", "md5$2000$aa$bb", "pbkdf2-sha256$x$aa$bb", "pbkdf2-sha256$1$aa$bb"}) {
    EXPECT_FALSE(PasswordHasher::verify("correct horse", damaged)) << damaged;
  }
}

}  // namespace
}  // namespace orvex::service
