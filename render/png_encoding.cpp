// SPDX-License-Identifier: MIT
#include "render/png_encoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/exceptions.h"

namespace gridmint::render {

namespace {

// A write that fails is remembered, and later ones skipped: libpng only
// learns of it at the end, which spares a jump out of the callback.
struct PngSink {
    AtomicFileWriter* file;
    std::exception_ptr failure;
};

void WriteToSink(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (sink->failure) {
        return;
    }
    try {
        sink->file->Write(data, static_cast<int64_t>(length));
    } catch (...) {
        sink->failure = std::current_exception();
    }
}

void FlushNothing(png_structp) {}

// libpng reports its own failures by a long jump back here, so nothing with a
// destructor may live in this frame; the caller owns the row buffer.
bool Encode(png_structp png, png_infop info, cairo_surface_t* image, unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Cairo keeps a pixel as one 32-bit word, red in bits 16 to 23.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixels[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

void WritePng(cairo_surface_t* image, AtomicFileWriter& file) {
    cairo_surface_flush(image);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw Exception("Cannot write file " + file.path(), "not enough memory to encode the picture");
    }
    PngSink sink{&file, nullptr};
    png_set_write_fn(png, &sink, WriteToSink, FlushNothing);
    std::vector<unsigned char> row(static_cast<size_t>(cairo_image_surface_get_width(image)) * 3);
    const bool encoded = Encode(png, info, image, row.data());
    png_destroy_write_struct(&png, &info);
    if (sink.failure) {
        std::rethrow_exception(sink.failure);
    }
    if (!encoded) {
        throw Exception("Cannot write file " + file.path(), "the picture could not be encoded as PNG");
    }
}

} // namespace gridmint::render
