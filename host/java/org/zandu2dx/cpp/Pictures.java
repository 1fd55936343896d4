package org.zandu2dx.cpp;

import java.awt.AlphaComposite;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.Arrays;
import java.util.Iterator;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/** The host's picture work: round avatars, compressing photos, and stand-in camera pictures. */
final class Pictures {
    private static final int MAX_PHOTO_SIDE = 1024;

    private Pictures() {}

    /**
     * Cuts the largest centred square out of `src`, scales it to width x height and keeps only
     * the ellipse inside that box (transparent outside, anti-aliased edge); writes a PNG to `dst`.
     */
    static void cutRound(File src, File dst, int width, int height) throws IOException {
        if (width <= 0 || height <= 0) {
            throw new IOException("bad size " + width + "x" + height);
        }
        BufferedImage in = read(src);
        int side = Math.min(in.getWidth(), in.getHeight());
        int sx = (in.getWidth() - side) / 2;
        int sy = (in.getHeight() - side) / 2;

        BufferedImage out = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = out.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setRenderingHint(
                RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.setColor(Color.WHITE);
            g.fillOval(0, 0, width, height);
            g.setComposite(AlphaComposite.SrcIn);
            g.drawImage(in, 0, 0, width, height, sx, sy, sx + side, sy + side, null);
        } finally {
            g.dispose();
        }
        write(out, "png", dst);
    }

    /** Scales the picture at `file` down to at most 1024 pixels a side, in its own format. */
    static void compressInPlace(File file) throws IOException {
        String format = formatOf(file);
        BufferedImage in = read(file);
        int longest = Math.max(in.getWidth(), in.getHeight());
        if (longest <= MAX_PHOTO_SIDE) {
            return;
        }
        double scale = (double) MAX_PHOTO_SIDE / longest;
        int w = Math.max(1, (int) Math.round(in.getWidth() * scale));
        int h = Math.max(1, (int) Math.round(in.getHeight() * scale));
        boolean alpha = in.getColorModel().hasAlpha() && !"jpeg".equalsIgnoreCase(format);
        BufferedImage out = new BufferedImage(
            w, h, alpha ? BufferedImage.TYPE_INT_ARGB : BufferedImage.TYPE_INT_RGB);
        Graphics2D g = out.createGraphics();
        try {
            g.setRenderingHint(
                RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.drawImage(in, 0, 0, w, h, null);
        } finally {
            g.dispose();
        }
        write(out, format, file);
    }

    /**
     * Puts a camera picture at `dst`: a copy of the first picture in `samples`, else a drawn one.
     */
    static void takePicture(File samples, File dst, int width, int height) throws IOException {
        File[] files = samples == null ? null : samples.listFiles(File::isFile);
        if (files != null && files.length > 0) {
            Arrays.sort(files);
            for (File file : files) {
                try {
                    BufferedImage picture = read(file);
                    if (width > 0 && height > 0) {
                        picture = scaled(picture, width, height);
                    }
                    write(picture, "png", dst);
                    return;
                } catch (IOException e) {
                    // not a picture: try the next file
                }
            }
        }
        write(drawn(width > 0 ? width : 320, height > 0 ? height : 240), "png", dst);
    }

    /** A test card: four coloured quarters, so crops and scales are visible. */
    static BufferedImage drawn(int width, int height) {
        BufferedImage picture = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = picture.createGraphics();
        try {
            g.setColor(new Color(0xE53935));
            g.fillRect(0, 0, width / 2, height / 2);
            g.setColor(new Color(0x43A047));
            g.fillRect(width / 2, 0, width - width / 2, height / 2);
            g.setColor(new Color(0x1E88E5));
            g.fillRect(0, height / 2, width / 2, height - height / 2);
            g.setColor(new Color(0xFDD835));
            g.fillRect(width / 2, height / 2, width - width / 2, height - height / 2);
        } finally {
            g.dispose();
        }
        return picture;
    }

    /** A square black-and-white pattern that stands for the host's QR code. */
    static void writeQrCode(File dst) throws IOException {
        int cells = 21;
        int cell = 8;
        BufferedImage picture =
            new BufferedImage(cells * cell, cells * cell, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < cells; y++) {
            for (int x = 0; x < cells; x++) {
                boolean dark = ((x * 7 + y * 13) % 5 < 2) || (x < 7 && y < 7)
                    || (x >= cells - 7 && y < 7) || (x < 7 && y >= cells - 7);
                int rgb = dark ? 0x000000 : 0xFFFFFF;
                for (int dy = 0; dy < cell; dy++) {
                    for (int dx = 0; dx < cell; dx++) {
                        picture.setRGB(x * cell + dx, y * cell + dy, rgb);
                    }
                }
            }
        }
        write(picture, "png", dst);
    }

    private static BufferedImage scaled(BufferedImage in, int width, int height) {
        BufferedImage out = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = out.createGraphics();
        try {
            g.setRenderingHint(
                RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.drawImage(in, 0, 0, width, height, null);
        } finally {
            g.dispose();
        }
        return out;
    }

    private static BufferedImage read(File file) throws IOException {
        BufferedImage picture = ImageIO.read(file);
        if (picture == null) {
            throw new IOException(file + " is not a picture");
        }
        return picture;
    }

    private static String formatOf(File file) throws IOException {
        try (ImageInputStream stream = ImageIO.createImageInputStream(file)) {
            if (stream != null) {
                Iterator<ImageReader> readers = ImageIO.getImageReaders(stream);
                if (readers.hasNext()) {
                    return readers.next().getFormatName().toLowerCase(java.util.Locale.ROOT);
                }
            }
        }
        throw new IOException(file + " is not a picture");
    }

    private static void write(BufferedImage picture, String format, File dst) throws IOException {
        File parent = dst.getAbsoluteFile().getParentFile();
        if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
            throw new IOException("cannot create " + parent);
        }
        if (!ImageIO.write(picture, format, dst)) {
            throw new IOException("no writer for " + format);
        }
    }
}
