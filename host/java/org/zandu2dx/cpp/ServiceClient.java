package org.zandu2dx.cpp;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.Map;

/**
 * The host screens' own access to the configured service (setting zandu.service.url), as the
 * phone host's log-in and payment screens reach the server themselves. Called on worker threads
 * only; it blocks for at most the time-outs below.
 */
final class ServiceClient {
    static final String LOGIN_ROUTE = "/tarnwick-server/member/login.do";
    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(5);
    private static final Duration REQUEST_TIMEOUT = Duration.ofSeconds(15);

    private static HttpClient client;

    private ServiceClient() {}

    private static synchronized HttpClient client() {
        if (client == null) {
            client = HttpClient.newBuilder().connectTimeout(CONNECT_TIMEOUT).build();
        }
        return client;
    }

    /** Thrown when the service cannot be reached or does not answer with JSON. */
    static final class ServiceError extends Exception {
        private static final long serialVersionUID = 1L;

        ServiceError(String message) { super(message); }
    }

    /** POSTs the form to the service's `route` and returns the JSON object it answers. */
    static Map<String, Object> post(String route, Map<String, String> form) throws ServiceError {
        StringBuilder body = new StringBuilder();
        for (Map.Entry<String, String> field : form.entrySet()) {
            if (body.length() > 0) {
                body.append('&');
            }
            body.append(URLEncoder.encode(field.getKey(), StandardCharsets.UTF_8))
                .append('=')
                .append(URLEncoder.encode(
                    field.getValue() == null ? "" : field.getValue(), StandardCharsets.UTF_8));
        }
        return send(route, "application/x-www-form-urlencoded; charset=UTF-8",
            body.toString().getBytes(StandardCharsets.UTF_8));
    }

    /**
     * POSTs the form with one file part (multipart/form-data) to the service's `route` and
     * returns the JSON object it answers.
     */
    static Map<String, Object> postFile(String route, Map<String, String> form, String part,
        String fileName, byte[] content) throws ServiceError {
        String boundary = "----zandu-host-" + Long.toHexString(System.nanoTime());
        ByteArrayOutputStream body = new ByteArrayOutputStream();
        for (Map.Entry<String, String> field : form.entrySet()) {
            writeText(body,
                "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.getKey()
                    + "\"\r\n\r\n" + (field.getValue() == null ? "" : field.getValue()) + "\r\n");
        }
        writeText(body,
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part
                + "\"; filename=\"" + fileName + "\"\r\nContent-Type: application/octet-stream"
                + "\r\n\r\n");
        body.write(content, 0, content.length);
        writeText(body, "\r\n--" + boundary + "--\r\n");
        return send(route, "multipart/form-data; boundary=" + boundary, body.toByteArray());
    }

    private static void writeText(ByteArrayOutputStream out, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        out.write(bytes, 0, bytes.length);
    }

    private static Map<String, Object> send(String route, String contentType, byte[] body)
        throws ServiceError {
        String base = HostSettings.get(HostSettings.SERVICE_URL).trim();
        if (base.isEmpty()) {
            throw new ServiceError("no service is configured (" + HostSettings.SERVICE_URL + ")");
        }
        while (base.endsWith("/")) {
            base = base.substring(0, base.length() - 1);
        }
        String scheme = base.toLowerCase(java.util.Locale.ROOT);
        if (!scheme.startsWith("http://") && !scheme.startsWith("https://")) {
            throw new ServiceError("the service address must be http or https");
        }
        try {
            HttpRequest request =
                HttpRequest
                    .newBuilder(URI.create(base + (route.startsWith("/") ? route : "/" + route)))
                    .timeout(REQUEST_TIMEOUT)
                    .header("Content-Type", contentType)
                    .POST(HttpRequest.BodyPublishers.ofByteArray(body))
                    .build();
            HttpResponse<String> response =
                client().send(request, HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
            if (response.statusCode() / 100 != 2) {
                throw new ServiceError("the service answered HTTP " + response.statusCode());
            }
            Object answer = Json.parse(response.body());
            if (!(answer instanceof Map)) {
                throw new ServiceError("the service's answer is not a JSON object");
            }
            @SuppressWarnings("unchecked")
            Map<String, Object> object = (Map<String, Object>) answer;
            return object;
        } catch (IOException | IllegalArgumentException e) {
            throw new ServiceError("the service cannot be reached: " + e.getMessage());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new ServiceError("interrupted");
        } catch (Json.ParseError e) {
            throw new ServiceError("the service's answer is not JSON");
        }
    }
}
