/*
 * Tests the safety crypto layer. Data keys derived from a password seal and open JSON text, with a
 * fresh IV on each seal. App locks keep only a hash of the password. Backup envelopes carry their
 * own salt and count, so they open either with the password or with a key whose parameters match.
 * Stored lock records, key parameters and envelopes with damaged text or an iteration count out of
 * range must read as absent rather than throw. All keys are derived at a low count to keep the
 * tests quick.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/safety/app_lock.h"
#include "core/safety/backup_envelope.h"
#include "core/util/base64.h"

namespace tikra::safety {
namespace {

// Low counts keep the tests quick; the formats are the same at any count.
constexpr double kQuickCount = 1000;
// Non-ASCII letters, an emoji and a number, so a round trip shows that both the text encoding and
// the JSON types survive sealing.
const Json kSample = {{"note", "Grüße 🚀"}, {"hours", 2}};

TEST(SafetyCrypto, SealingDrawsAFreshIvAndOpensOnlyWithTheSameKeyAndIntactText) {
  const auto made = createDataKey("correct horse", kQuickCount);
  const auto first = made.key->seal(R"({"a":"ä"})");
  // The same plaintext is sealed twice under one key to show the IV, not the input, makes each
  // envelope unique.
  const auto second = made.key->seal(R"({"a":"ä"})");
  EXPECT_EQ(first["v"], 1);
  EXPECT_TRUE(store::isValueEnvelope(first));
  EXPECT_NE(first["iv"], second["iv"]);
  // The IV travels as base64 and must decode to exactly kIvBytes.
  EXPECT_EQ(fromBase64(first["iv"].get<std::string>())->size(), kIvBytes);
  EXPECT_EQ(made.key->open(first), R"({"a":"ä"})");

  auto tampered = first;
  auto ct = *fromBase64(first["ct"].get<std::string>());
  // Flipping the lowest bit of the first ciphertext byte must make open throw, not return altered
  // text: sealing is authenticated.
  ct[0] = static_cast<char>(ct[0] ^ 1);
  tampered["ct"] = toBase64(ct);
  EXPECT_THROW(made.key->open(tampered), CryptoError);
  // A second key from the same password has a new salt and so a different key. Opening with it
  // throws the same error as tampering.
  EXPECT_THROW(createDataKey("correct horse", kQuickCount).key->open(first), CryptoError);
}

// The cases a user meets, each on fresh records.
struct EdgeCase {
  // Passed to SCOPED_TRACE, so a failed expectation names its case.
  const char* name;
  std::function<void()> check;
};

TEST(SafetyCrypto, EdgeCases) {
  // Each case builds its own locks and keys, so no case depends on another's records.
  const EdgeCase cases[] = {
      {"an app password alone is checked against its hash; nothing needs a key",
       [] {
         const auto lock = makeAppLock("1234", kQuickCount);
         // Verification derives the hash again from the lock's own salt and count. Only the exact
         // password matches: one extra character fails.
         EXPECT_TRUE(verifyAppPassword(lock, "1234"));
         EXPECT_FALSE(verifyAppPassword(lock, "12345"));
       }},
      {"seven characters can lock but cannot encrypt",
       [] {
         EXPECT_NO_THROW(makeAppLock("seven77", kQuickCount));
         EXPECT_THROW(createDataKey("seven77", kQuickCount), CryptoError);
         EXPECT_THROW(encryptWithPassword(kSample, "seven77", kQuickCount), CryptoError);
         EXPECT_NO_THROW(createDataKey("eight888", kQuickCount));
       }},
      {"characters count as the page counts them, not as bytes",
       [] {
         // Three characters are refused even though they take six UTF-8 bytes, while the
         // four-character "1234" is accepted. Length is counted in characters, not bytes.
         EXPECT_THROW(makeAppLock("äöü", kQuickCount), CryptoError);    // 6 bytes, 3 characters
         // Each emoji here lies outside the Basic Multilingual Plane and counts as two UTF-16
         // units, so three of them make six, below the eight a data key needs.
         EXPECT_THROW(createDataKey("🔐🔐🔐", kQuickCount), CryptoError);  // 12 bytes, 6 units
       }},
      {"an envelope made elsewhere (another salt) opens with the password, not the local key",
       [] {
         const auto local = createDataKey("the password", kQuickCount);
         const auto foreign = encryptWithPassword(kSample, "the password", kQuickCount);
         // encryptWithPassword draws its own salt, so the envelope's parameters never match the
         // local key's.
         EXPECT_FALSE(sameKeyParameters(foreign, local.parameters));
         // A mismatched key gives an empty optional rather than an exception. decryptWithPassword
         // falls back to deriving from the envelope's salt.
         EXPECT_FALSE(decryptWithKey(foreign, local.key.get()));
         EXPECT_EQ(decryptWithPassword(foreign, "the password"), kSample);
         EXPECT_FALSE(decryptWithPassword(foreign, "another password"));
       }},
      {"after a password change, older backups need the old password",
       [] {
         const auto before = createDataKey("old password", kQuickCount);
         // A backup sealed with the live key records that key's parameters, so sameKeyParameters
         // recognises it.
         const auto backup = encryptForBackup(kSample, before.key.get(), before.parameters);
         EXPECT_TRUE(sameKeyParameters(backup, before.parameters));
         EXPECT_EQ(decryptWithKey(backup, before.key.get()), kSample);
         const auto after = createDataKey("new password", kQuickCount);
         // A password change means a new salt. The backup's parameters then match neither the new
         // key nor the new password, only the old password.
         EXPECT_NE(after.parameters.salt, before.parameters.salt);
         EXPECT_FALSE(sameKeyParameters(backup, after.parameters));
         EXPECT_FALSE(decryptWithKey(backup, after.key.get()));
         EXPECT_FALSE(decryptWithPassword(backup, "new password"));
         EXPECT_EQ(decryptWithPassword(backup, "old password"), kSample);
       }},
      {"a stored hash of another length is refused",
       [] {
         auto lock = makeAppLock("1234", kQuickCount);
         // Cutting the decoded hash to 31 bytes tests that verification compares lengths first,
         // just as constantTimeEqual rejects "abc" against "abcd".
         lock.hash = toBase64(fromBase64(lock.hash)->substr(0, 31));
         EXPECT_FALSE(verifyAppPassword(lock, "1234"));
         EXPECT_FALSE(constantTimeEqual("abc", "abcd"));
         EXPECT_TRUE(constantTimeEqual("abcd", "abcd"));
       }},
      {"backing up without a key is refused",
       [] { EXPECT_THROW(encryptForBackup(kSample, nullptr, std::nullopt), CryptoError); }},
      {"the key parameters unlock with the password only",
       [] {
         const auto made = createDataKey("the password", kQuickCount);
         // A round trip through toText and parseKeyParameters must keep everything unlockDataKey
         // needs. One wrong letter in the password must fail.
         const auto parsed = parseKeyParameters(made.parameters.toText());
         ASSERT_TRUE(parsed);
         EXPECT_TRUE(unlockDataKey(*parsed, "the password"));
         EXPECT_FALSE(unlockDataKey(*parsed, "the passwort"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks run one after another inside the trace scope, so a failure in one case does not
    // skip the rest.
    c.check();
  }
}

TEST(SafetyCrypto, StoredRecordsWithDamageOrAnIterationCountOutOfRangeCountAsAbsent) {
  // The lock is turned back into JSON so that single members can be replaced and the result parsed
  // again.
  const auto lock = Json::parse(makeAppLock("1234", kQuickCount).toText());
  const auto parameters = createDataKey("the password", kQuickCount).parameters.toJson();
  const auto envelope = encryptWithPassword(kSample, "the password", kQuickCount);
  const struct {
    Json iterations;
    bool accepted;
  } counts[] = {{1, true},       {10'000'000, true},  {"1000", true},        {0, false},
                {-5, false},     {10'000'001, false}, {1e15, false},         {1.5, false},
                {"lots", false}, {nullptr, false},    {Json::array(), false}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.iterations.dump());
    auto lockWith = lock;
    lockWith["iterations"] = c.iterations;
    // The same count must give the same verdict for app locks and for key parameters.
    EXPECT_EQ(parseAppLock(lockWith.dump()).has_value(), c.accepted);
    auto parametersWith = parameters;
    parametersWith["iterations"] = c.iterations;
    EXPECT_EQ(parseKeyParameters(parametersWith.dump()).has_value(), c.accepted);
    // A foreign envelope with a bad count is damaged: opening answers nothing, at once.
    if (!c.accepted) {
      auto envelopeWith = envelope;
      envelopeWith["iterations"] = c.iterations;
      EXPECT_FALSE(decryptWithPassword(envelopeWith, "the password"));
    }
  }
  // The derivation enforces the same cap itself, so a count past 10,000,000 cannot get through by
  // skipping the parsers.
  EXPECT_THROW(pbkdf2Sha256("x", "salt", 10'000'001), CryptoError);

  // Empty text, truncated JSON, wrong top-level types, a record with missing members, an empty
  // salt, and a salt that is not base64 must all parse as absent for both record kinds.
  for (const char* damaged : {"", "{", "[]", "null", R"({"v":1})", R"({"salt":"","hash":"x",
      "iterations":1000})",
                              R"({"salt":"!!","hash":"x","iterations":1000,"check":{}})"}) {
    SCOPED_TRACE(damaged);
    EXPECT_FALSE(parseAppLock(damaged));
    EXPECT_FALSE(parseKeyParameters(damaged));
  }
}

TEST(SafetyCrypto, EnvelopeShapes) {
  const auto envelope = encryptWithPassword(kSample, "the password", kQuickCount);
  EXPECT_TRUE(isBackupEnvelope(envelope));
  // An object with only enc and iv is not a value envelope: being recognised takes more members.
  EXPECT_FALSE(store::isValueEnvelope(Json{{"enc", "aes-256-gcm"}, {"iv", "a"}}));
  // Removing any one of the six members must stop both recognition and decryption.
  for (const char* member : {"enc", "kdf", "salt", "iv", "ct", "iterations"}) {
    SCOPED_TRACE(member);
    auto without = envelope;
    without.erase(member);
    EXPECT_FALSE(isBackupEnvelope(without));
    EXPECT_FALSE(decryptWithPassword(without, "the password"));
  }
  // Plaintext that is no JSON opens to nothing, like a wrong key.
  const DataKey key(
      pbkdf2Sha256("the password", *fromBase64(envelope["salt"].get<std::string>()), kQuickCount));
  auto notJson = envelope;
  const auto sealed = key.sealText("not json");
  // Only iv and ct are replaced, so the envelope keeps its salt and count. Decryption succeeds,
  // and only the JSON parse of the result can fail.
  notJson["iv"] = sealed["iv"];
  notJson["ct"] = sealed["ct"];
  EXPECT_FALSE(decryptWithPassword(notJson, "the password"));
  // A plaintext that is not JSON opens to nothing, for both the password and the key.
  EXPECT_FALSE(decryptWithKey(notJson, &key));
  EXPECT_EQ(decryptWithKey(envelope, &key), kSample);
}

}  // namespace
}  // namespace tikra::safety
