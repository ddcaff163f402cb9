// SPDX-License-Identifier: GPL-3.0-or-later
// The web face's route table: a line by its name as ESPHome finds an entity
// (the edge cases of the decoding; the main paths are asked of the real
// server in api_test.py), and the table against the API's description
// (docs/openapi.json): every route is described, with exactly the methods
// it takes. (tests/http/openapi_test.py asks the server every described
// path and method, and checks each answer against its description.)
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <set>
#include <string>

#include "engine_rig.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

QJsonObject DescribedPaths() {
  QFile f(QStringLiteral(IRLPT_OPENAPI));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << IRLPT_OPENAPI;
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
  EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
  return doc.object().value(u"paths").toObject();
}

// "GET, POST" as a set of method names.
std::set<std::string> Methods(const QByteArray& allow) {
  std::set<std::string> all;
  for (const QByteArray& m : allow.split(',')) all.insert(m.trimmed().toStdString());
  return all;
}

TEST(RouteTable, ALineIsFoundByItsNameAsEspHomeFindsAnEntity) {
  const QByteArray names[] = {"Lampa", "Ulaz/izlaz", "A+B", "Gara\xc5\xbena vrata", "Lampa"};
  Routes routes([&names](const QByteArray& name) {
    for (int k = 0; k < 5; ++k)
      if (names[k] == name) return k;
    return -1;
  });
  const Handler answer = [](const Call&) { return Answer::Of("text/plain", {}); };
  routes.add({"/switch/d<line>", Guard::Token, "", {{Method::Get, answer}}});
  routes.add({"/switch/<name>", Guard::Token, "", {{Method::Get, answer}}});
  routes.add({"/switch/<name>/turn_on", Guard::Token, "", {{Method::Post, answer}}});
  const struct {
    const char* encoded;
    int line;  // -1: a name no line has; -2: no route
  } cases[] = {
      {"/switch/Lampa", 0},  // the first of two lines with one name
      {"/switch/%4Campa", 0},
      {"/switch/Ulaz%2Fizlaz", 1},  // cut at '/' before decoding
      {"/switch/Ulaz/izlaz", -2},
      {"/switch/A%2BB", 2},
      {"/switch/A+B", -1},  // '+' is a space
      {"/switch/Gara%C5%BEna+vrata", 3},
      {"/switch/Gara%c5%bena%20vrata", 3},
      {"/switch/Gara%BEna%20vrata", -1},  // not its UTF-8
      {"/switch/Lampa%", -1},             // an escape cut short stays as it is
      {"/switch/Lampa%00", -1},
      {"/switch/lampa", -1},
      {"/switch/", -1},
      {"/switch/Lampa/turn_on", 0},
      {"/switch/Lampa/turn%5Fon", 0},  // every segment decoded
      {"/switch/Lampa/turn_off", -2},
      {"/switch//turn_on", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    const QUrl url = QUrl::fromEncoded(c.encoded);
    const Routes::Match m = routes.find(url.path(), url.path(QUrl::FullyEncoded).toLatin1());
    if (c.line == -2) {
      EXPECT_EQ(m.route, nullptr);
      continue;
    }
    ASSERT_NE(m.route, nullptr);
    EXPECT_TRUE(m.byName);
    EXPECT_EQ(m.line, c.line);
    if (c.line == -1) {
      try {
        routes.handler(m, Method::Get);
        ADD_FAILURE() << "no 404";
      } catch (const ApiError& e) {
        EXPECT_EQ(e.status, Status::NotFound);
        EXPECT_EQ(e.text, NameText(m.name));
      }
    }
  }
  // The object id is the first route's: d1 is line 1, whatever is named so.
  const Routes::Match id = routes.find(QStringLiteral("/switch/d1"), "/switch/d1");
  EXPECT_FALSE(id.byName);
  EXPECT_EQ(id.line, 1);
}

TEST(RouteTable, EveryRouteIsDescribedWithTheMethodsItTakes) {
  test::EngineRig rig;
  WebContext web(rig.engine, WebSettings{});
  Routes routes;
  AddPageRoutes(routes, web);
  AddLineRoutes(routes, web);
  AddSwitchRoutes(routes, web);
  AddLearnRoutes(routes, web);
  AddEventRoutes(routes, web);
  const QJsonObject described = DescribedPaths();
  ASSERT_FALSE(routes.table().empty());
  for (const auto& [pattern, allow] : routes.table()) {
    // OpenAPI's templates for the table's <line> and <name>
    const QString path = QString(pattern)
                             .replace(QStringLiteral("<line>"), QStringLiteral("{line}"))
                             .replace(QStringLiteral("<name>"), QStringLiteral("{name}"));
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(described.contains(path));
    std::set<std::string> methods;
    const QJsonObject item = described.value(path).toObject();
    for (auto it = item.begin(); it != item.end(); ++it)
      if (it.key() != u"parameters") methods.insert(it.key().toUpper().toStdString());
    EXPECT_EQ(methods, Methods(allow));
  }
}

}  // namespace
}  // namespace irlpt::http
