// SPDX-License-Identifier: GPL-3.0-or-later
// The web face's route table against the API's description
// (docs/openapi.json): every route is described, with exactly the methods
// it takes. (tests/http/openapi_test.py asks the server every described
// path and method, and checks each answer against its description.)
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
