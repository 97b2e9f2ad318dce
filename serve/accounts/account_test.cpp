/*
 * Checks the account rules with tables of inputs and expected answers. The name and code tables
 * test only whether a problem is reported, not its wording, so messages can change freely. The
 * rights tests build accounts directly, without passing them through the checks, which lets them
 * include an account that has no employee code.
 */
#include "serve/accounts/account.h"

#include <gtest/gtest.h>

#include <string>

namespace serve::accounts {
namespace {

TEST(AccountNames, TheRuleOfNames) {
  struct Case {
    std::string name;
    bool good;
  };
  // The last case gives its length, 4, so the NUL stays in the string; from the bare literal it
  // would end at "an" and pass as a good name.
  const Case cases[] = {
      {"ana", true},
      {"ana.gomez@empresa", true},
      {"A_9-x", true},
      {std::string(64, 'a'), true},
      {"", false},
      {std::string(65, 'a'), false},
      {"ana gomez", false},
      {"ana\tgomez", false},
      {"ana\ngomez", false},
      {"-ana", false},
      {"josé", false},
      {"ana/..", false},
      {std::string("an\0a", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!account_name_problem(c.name).has_value(), c.good);
  }
}

TEST(AccountNames, EmployeeCodesAsTheCommandLineTakesThem) {
  struct Case {
    std::string code;
    bool good;
  };
  // The literals are split after \x7f and \x85 because a hex escape takes every hex digit that
  // follows, "01" included.
  const Case cases[] = {
      {"1001", true},
      {"Peñalosa-7", true},
      {std::string(20, '9'), true},
      {"ñññññññññññññññññññññ", false},  // 21 characters, more bytes
      {"ññññññññññññññññññññ", true},    // 20 characters, 40 bytes
      {"", false},
      {"   ", false},
      {" 1001", false},
      {"1001 ", false},
      {"10\t01", false},
      {"10\x7f" "01", false},
      {"10\xc2\x85" "01", false},  // U+0085, a C1 control
      {"\xff\xfe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(!employee_code_problem(c.code).has_value(), c.good);
  }
}

TEST(AccountRights, RolesAgainstEmployeeCodes) {
  const Account staff{"nomina1", Role::nomina, "", "", ""};
  const Account employee{"carlos", Role::empleado, "1001", "", ""};
  const Account unbound{"nadie", Role::empleado, "", "", ""};
  struct Case {
    const Account* account;
    std::string code;
    bool sees;
  };
  // "1001 " and "10011" show that the comparison neither trims nor accepts a prefix.
  const Case cases[] = {
      {&staff, "1001", true},   {&staff, "1002", true},     {&employee, "1001", true},
      {&employee, "1002", false}, {&employee, "1001 ", false}, {&employee, "10011", false},
      {&employee, "", false},   {&unbound, "", false},      {&unbound, "1001", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account->name + " " + c.code);
    EXPECT_EQ(may_see(*c.account, c.code), c.sees);
  }
  EXPECT_TRUE(may_print(staff));
  EXPECT_FALSE(may_print(employee));
}

TEST(AccountRights, RoleNamesReadBack) {
  for (const Role role : {Role::nomina, Role::empleado}) EXPECT_EQ(role_from_name(role_name(role)), role);
  // Role names are case-sensitive.
  EXPECT_FALSE(role_from_name("Nomina"));
  EXPECT_FALSE(role_from_name("admin"));
}

}  // namespace
}  // namespace serve::accounts
