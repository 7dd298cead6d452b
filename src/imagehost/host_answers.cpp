/*
 * Builds the host's answers: error bodies in XML or JSON as the request's query chooses, an error
 * that also ends the connection, and small HTML pages. Error sets the status and the body; Refuse
 * adds GuardedServer::CloseAfterAnswer for requests whose body stays unread.
 */
#include "imagehost/host_answers.h"

#include <nlohmann/json.hpp>

#include "imagehost/guarded_server.h"
#include "support/web_text.h"

namespace quill::imagehost {

AnswerForm FormOf(const httplib::Request& req) {
    // Any other value of format, or no format parameter at all, gives Xml.
    return req.get_param_value("format") == "json" ? AnswerForm::Json : AnswerForm::Xml;
}

void Error(httplib::Response& res, int status, const std::string& message, AnswerForm form) {
    res.status = status;
    if (form == AnswerForm::Json) {
        res.set_content(nlohmann::json{{"error", message}}.dump() + "\n", "application/json");
        return;
    }
    // The message is escaped with HtmlEscape before it goes into the XML; in the JSON branch the
    // json library escapes the string when dumping.
    res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<error><message>" +
                        HtmlEscape(message) + "</message></error>\n",
                    "text/xml");
}

void Refuse(httplib::Response& res, int status, const std::string& message, AnswerForm form) {
    Error(res, status, message, form);
    GuardedServer::CloseAfterAnswer();
}

void Page(httplib::Response& res, const std::string& title, const std::string& body) {
    res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                        "</title></head><body>\n" + body + "\n</body></html>\n",
                    "text/html; charset=utf-8");
}

}  // namespace quill::imagehost
