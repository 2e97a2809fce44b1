#pragma once
// What opening a backend gives: the backend, or why it did not open, said twice: one line in
// Portuguese for the student, and the detail in English for the error log. Every backend's
// open() answers this way; none throws for a machine that lacks what it needs.

#include <memory>
#include <string>
#include <utility>

namespace tavorin {

template <class Backend>
class Opened {
 public:
  Opened(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}  // NOLINT: implicit

  // `student_line` is UTF-8, as the program prints it outside its screens.
  static Opened failed(std::string student_line, std::string detail) {
    Opened result{nullptr};
    result.student_line_ = std::move(student_line);
    result.error_ = std::move(detail);
    return result;
  }

  // A backend of a derived kind, or the same failure, as one of a base kind.
  template <class Derived>
  Opened(Opened<Derived>&& other)  // NOLINT: implicit, as unique_ptr converts
      : backend_(other.take()), student_line_(other.student_line()), error_(other.error()) {}

  explicit operator bool() const { return backend_ != nullptr; }
  Backend& operator*() const { return *backend_; }
  Backend* operator->() const { return backend_.get(); }

  // Hands the backend over; nothing is left here.
  std::unique_ptr<Backend> take() { return std::move(backend_); }

  // Why it did not open, for the student and for the log; empty when it did.
  const std::string& student_line() const { return student_line_; }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Backend> backend_;
  std::string student_line_;
  std::string error_;
};

}  // namespace tavorin
