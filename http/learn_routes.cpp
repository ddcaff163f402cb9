// SPDX-License-Identifier: GPL-3.0-or-later
// The learner of a line, the engine's (every face hears every result):
//   POST   /api/lines/<k>/learn   arms it (202); 409 while another learn waits
//   GET    /api/lines/<k>/learn   waiting, or the last result
//   DELETE /api/lines/<k>/learn   gives the wait up (any face's)
#include <QCoreApplication>

#include "engine.h"
#include "web_context.h"

namespace irlpt::http {

void AddLearnRoutes(Routes& routes, WebContext& web) {
  routes.add(
      {"/api/lines/<line>/learn",
       Guard::Token,
       QT_TRANSLATE_NOOP("WebServer", "Učenje: POST ga počinje, GET čita ishod, DELETE prekida."),
       {{Method::Get, [&web](const Call& c) { return Answer::Json(web.learnJson(c.line)); }},
        {Method::Post,
         [&web](const Call& c) {
           // The learn that waits was asked first: refused rather than replaced.
           const QString refused =
               web.engine.learner().learn(c.line, Learner::Asker::Web, Learner::IfBusy::Refuse);
           if (!refused.isEmpty()) throw ApiError{Status::Conflict, refused};
           return Answer::Json(web.learnJson(c.line), Status::Accepted);
         }},
        {Method::Delete, [&web](const Call& c) {
           // Any face's learn: its result (cancelled) reaches every face.
           if (const QString refused = web.engine.learner().cancel(c.line); !refused.isEmpty())
             throw ApiError{Status::Conflict, refused};
           return Answer::Json(web.learnJson(c.line));
         }}}});
}

}  // namespace irlpt::http
