#pragma once

#include <httplib.h>

#include <string>

namespace quill::imagehost {

// How an upload is answered: the XML of its interface, or JSON for uploads that ask for it.
enum class AnswerForm { Xml, Json };

// JSON when the query says format=json.
AnswerForm FormOf(const httplib::Request& req);

// An error answer in the upload interfaces' form.
void Error(httplib::Response& res, int status, const std::string& message,
           AnswerForm form = AnswerForm::Xml);

// An error for a request whose body is not read to its end: the connection closes after
// the answer.
void Refuse(httplib::Response& res, int status, const std::string& message,
            AnswerForm form = AnswerForm::Xml);

// A small HTML page; `title` and `body` are HTML already.
void Page(httplib::Response& res, const std::string& title, const std::string& body);

}  // namespace quill::imagehost
