# A thin layer over the CMake presets; see README.md.
BUILD_PACKAGES := cmake ninja-build g++ zlib1g-dev libgtest-dev python3
TEST_PACKAGES := $(BUILD_PACKAGES) clang libclang-rt-14-dev unzip zip
FUZZ_PACKAGES := $(BUILD_PACKAGES) clang libclang-rt-14-dev
BENCH_PACKAGES := $(BUILD_PACKAGES) unzip zip time
PRODUCT_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-i686-posix libz-mingw-w64-dev
# The cross compilers, zlib and GoogleTest's sources for Windows, and wine: 32-bit wine (from
# Debian's i386 architecture) for the product's own build, wine64 for its x86_64 twin; openssl
# and osslsigncode for a product signed with a certificate made by the tests.
WINDOWS_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
	libz-mingw-w64-dev googletest wine32:i386 wine64 openssl osslsigncode
# The packager's choices for make product (README.md, "Packaging your application"), each
# empty when not given: files, named from where make runs, and texts.
PACKAGER_FILES := BUNDLE ICON SIGN_CERT SIGN_KEY SIGN_CA
PACKAGER_TEXTS := VERSION PRODUCT_NAME COMPANY DESCRIPTION COPYRIGHT SIGN_TIMESTAMP

.PHONY: all build demo product test test-windows fuzz bench clean

all: build

build:
	@scripts/ensure-packages $(BUILD_PACKAGES)
	cmake --preset host
	cmake --build --preset host

demo: build
	@scripts/run-demo build/host

# The product, build/win32/launcher/korvantel-launcher.exe, carrying BUNDLE=path/to/bundle.zip
# or, without BUNDLE, the demo bundle, which the host build's make_bundle writes; with the
# packager's icon, version information and signature when given. The host build's
# check_bundle and write_resource_script refuse what cannot be built in.
product:
	@scripts/ensure-packages $(PRODUCT_PACKAGES) $(if $(SIGN_CERT),osslsigncode)
	cmake --preset host
	cmake --build --preset host --target check_bundle write_resource_script \
	  $(if $(BUNDLE),,make_bundle)
	cmake --preset win32 \
	  $(foreach choice,$(PACKAGER_FILES),-DKORVANTEL_$(choice)=$(if $($(choice)),$(abspath $($(choice))))) \
	  $(foreach choice,$(PACKAGER_TEXTS),-DKORVANTEL_$(choice)="$($(choice))")
	cmake --build --preset win32

test:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake --preset host
	cmake --build --preset host
	ctest --preset host
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize
	cmake --preset tsan
	cmake --build --preset tsan --target zip_tests
	TSAN_OPTIONS=suppressions=tests/tsan.supp build/tsan/tests/zip/zip_tests \
	  --gtest_filter='Archives/ThreadsTest.*:Threads/OrderedWorkTest.*'
	@$(MAKE) --no-print-directory test-windows

# The 32-bit Windows build's tests under 32-bit wine, the product itself among them: the
# end-to-end runs and the inspection use the product that make product builds. A machine whose
# kernel runs no 32-bit code builds them and runs the x86_64 twin's under wine64 instead. Each
# case is said plainly. The cross builds write their demo bundles with the host build's
# make_bundle.
test-windows:
	@if scripts/ensure-packages $(WINDOWS_PACKAGES); then \
	  $(MAKE) --no-print-directory product \
	    $(foreach choice,$(PACKAGER_FILES) $(PACKAGER_TEXTS),$(choice)=) && \
	  cmake --preset win32-test && cmake --build --preset win32-test && \
	  if /usr/lib/wine/wine --version >/dev/null 2>&1; then \
	    ctest --preset win32-test; \
	  else \
	    echo "The 32-bit Windows tests were built but did NOT run: this machine's kernel runs no" \
	         "32-bit programs. Running the x86_64 twin's tests under wine64 instead."; \
	    cmake --preset win64 && cmake --build --preset win64 && ctest --preset win64; \
	  fi; \
	else \
	  echo "The Windows tests did NOT run: install the packages above to run them under wine."; \
	fi

# A bounded run (a minute) of the reader's fuzz target; findings land in build/fuzz/fuzz-findings.
fuzz:
	@scripts/ensure-packages $(FUZZ_PACKAGES)
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run_fuzz build/fuzz

# Speed and memory against unzip, zip, cp and a shell script, with the targets; see bench/run_bench.
bench:
	@scripts/ensure-packages $(BENCH_PACKAGES)
	cmake --preset bench
	cmake --build --preset bench
	bench/run_bench build/bench

clean:
	rm -rf build
