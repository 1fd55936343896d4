package org.zandu2dx.cpp;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The avatar screen of the child centre and the picture upload behind it: the parent takes a
 * photo (the first picture of the host folder's `camera/`, else a drawn one), the host writes it
 * where the app asked ("newHead") and hands it to the service as the child's new portrait, so the
 * next children list brings it back. Called on the host's UI thread; the work runs on a worker.
 */
final class AvatarScreen {
    static final String UPLOAD_ROUTE = "/tarnwick-server/children/uploadHeadImage.do";
    private static final int PHOTO_SIDE = 600;

    private AvatarScreen() {}

    /** Thrown when the picture cannot be written or handed to the service. */
    static final class UploadError extends Exception {
        private static final long serialVersionUID = 1L;

        UploadError(String message) { super(message); }
    }

    /**
     * The replaceavatarActivity request {"childId","oldHead","newHead","task"}: answered "call" 1
     * with the request's members once the photo is written and uploaded, "call" 2 with an
     * errorMessage when either fails. Without a configured service the photo stays on the device.
     */
    static void open(Map<String, Object> request, long delayMs) {
        String task = Json.text(request, "task");
        HostThreads.ui(() -> {
            HostLog.host("avatar screen for task " + task);
            HostThreads.later(delayMs, () -> AppActivity.deliverJson(answer(request, task), false));
        });
    }

    private static Map<String, Object> answer(Map<String, Object> request, String task) {
        Map<String, Object> reply = new LinkedHashMap<>();
        String childId = Json.text(request, "childId");
        String newHead = Json.text(request, "newHead");
        try {
            if (newHead.isEmpty()) {
                throw new UploadError("the request names no place for the photo");
            }
            File photo = new File(newHead);
            Pictures.takePicture(HostSettings.folder("camera"), photo, PHOTO_SIDE, PHOTO_SIDE);
            if (HostSettings.get(HostSettings.SERVICE_URL).trim().isEmpty()) {
                HostLog.host("avatar kept on this device only: no service is configured ("
                    + HostSettings.SERVICE_URL + ")");
            } else {
                upload(number(childId), photo, number(AppActivity.memberIdText()));
            }
            reply.put("call", "1");
            reply.put("task", task);
            for (Map.Entry<String, Object> member : request.entrySet()) {
                if (!member.getKey().equals("task") && !member.getKey().equals("call")) {
                    reply.put(member.getKey(), member.getValue());
                }
            }
        } catch (IOException | UploadError e) {
            HostLog.host("avatar change failed: " + e.getMessage());
            reply.put("call", "2");
            reply.put("task", task);
            reply.put("errorMessage", e.getMessage());
        }
        return reply;
    }

    /**
     * Sends the picture at `picture` to the service as the portrait of child `childId` of member
     * `memberId` and returns the portrait's address there. Worker threads only.
     */
    static String upload(long childId, File picture, long memberId) throws UploadError {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(picture.toPath());
        } catch (IOException e) {
            throw new UploadError("the photo cannot be read: " + picture);
        }
        Map<String, String> form = new LinkedHashMap<>();
        form.put("memberId", Long.toString(memberId));
        form.put("childrenId", Long.toString(childId));
        form.put("resource", "android");
        try {
            Map<String, Object> answer =
                ServiceClient.postFile(UPLOAD_ROUTE, form, "file", "head.png", bytes);
            Object code = answer.get("code");
            if (!(code instanceof Number) || ((Number) code).longValue() != 0) {
                String refusal = Json.text(answer, "desc");
                throw new UploadError(
                    "the service refused the photo" + (refusal.isEmpty() ? "" : ": " + refusal));
            }
            HostLog.host("avatar of child " + childId + " uploaded");
            return Json.text(answer, "avatarUrl");
        } catch (ServiceClient.ServiceError e) {
            throw new UploadError(e.getMessage());
        }
    }

    private static long number(String text) {
        try {
            return Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            return -999;
        }
    }
}
